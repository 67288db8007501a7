#include "common/ImageFileFixtures.h"
#include "common/TestRegistry.h"
#include "engine/formats/FileKind.h"
#include "engine/formats/ImageFrames.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <tiffio.h>

#include <limits>
#include <memory>
#include <random>

namespace {

// A typed-looking page: rows of words whose letters are a few random strokes, with about
// as much ink, and as many edges for a fax coder, as a typed page.
QImage typedPage(QSize size) {
    QImage page(size, QImage::Format_Grayscale8);
    page.fill(255);
    std::mt19937 random(7);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const int margin = size.width() / 17, line = size.height() / 66, glyph = line * 2 / 3;
    const int half = glyph / 2, third = glyph / 3, stroke = std::max(2, glyph / 10);
    QPainter painter(&page);
    for (int y = margin; y + line < size.height() - margin; y += line) {
        for (int x = margin; x < size.width() - margin - 10 * glyph; x += glyph) {
            for (int letters = pick(2, 9); letters > 0; --letters, x += glyph * 3 / 5) {
                if (pick(0, 1))
                    painter.fillRect(x, y + pick(0, third), stroke, glyph - third, Qt::black);
                if (pick(0, 1))
                    painter.fillRect(x + half - stroke, y + third, stroke, glyph - third,
                                     Qt::black);
                if (pick(0, 2))
                    painter.fillRect(x, y + pick(third, glyph - stroke), half, stroke, Qt::black);
                if (pick(0, 2))
                    painter.fillRect(x + pick(0, half / 2), y + third, stroke, 3 * stroke,
                                     Qt::black);
            }
        }
    }
    return page;
}

void describeFaxPage(TIFF* tiff, QSize size) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(size.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(size.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_CCITTFAX4));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(size.height()));
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 300.0f);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 300.0f);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
}

using TiffFile = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

// A TIFF of `pages` copies of `page` (black below 128), each page in a strip of its own
// coded with CCITT group 4 at 300 dpi, as a black-and-white scanner writes them. The page
// is coded once; its data is written again for every page.
QByteArray groupFourTiff(const QImage& page, int pages) {
    QTemporaryDir dir;
    const QByteArray once = QFile::encodeName(dir.filePath(QStringLiteral("once.tif")));
    const QByteArray all = QFile::encodeName(dir.filePath(QStringLiteral("all.tif")));
    {
        const TiffFile tiff(TIFFOpen(once.constData(), "w"), TIFFClose);
        describeFaxPage(tiff.get(), page.size());
        QByteArray row((page.width() + 7) / 8, '\0');
        for (int y = 0; y < page.height(); ++y) {
            row.fill('\0');
            const uchar* grey = page.constScanLine(y);
            for (int x = 0; x < page.width(); ++x)
                if (grey[x] < 128)
                    row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
            TIFFWriteScanline(tiff.get(), row.data(), uint32_t(y), 0);
        }
    }
    QByteArray coded;
    {
        const TiffFile tiff(TIFFOpen(once.constData(), "r"), TIFFClose);
        coded.resize(qsizetype(TIFFRawStripSize(tiff.get(), 0)));
        TIFFReadRawStrip(tiff.get(), 0, coded.data(), coded.size());
    }
    {
        const TiffFile tiff(TIFFOpen(all.constData(), "w"), TIFFClose);
        for (int index = 0; index < pages; ++index) {
            describeFaxPage(tiff.get(), page.size());
            TIFFWriteRawStrip(tiff.get(), 0, coded.data(), coded.size());
            TIFFWriteDirectory(tiff.get());
        }
    }
    QFile file(dir.filePath(QStringLiteral("all.tif")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestImageFrames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void budgetStopsBeforeDecoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("total");
        // Two hundred 100-megapixel pages in a few kilobytes: five fit 2^29 pixels and the
        // little the file adds.
        QTest::newRow("tiff bomb") << fixtures::tiffHeaders(QSize(10000, 10000), 200) << 5 << 200;
        // Thirty page headers that all name the same strip count thirty times.
        QTest::newRow("tiff pages sharing one strip")
            << fixtures::tiffHeaders(QSize(10000, 10000), 30) << 5 << 30;
        // Frames of one pixel each, drawn on a canvas of 100 megapixels.
        QList<fixtures::GifFrame> specks;
        for (int i = 0; i < 500; ++i)
            specks.append({QRect(i, 0, 1, 1), i % 256});
        QTest::newRow("gif bomb") << fixtures::gifOf(QSize(10000, 10000), specks) << 5 << 500;
        // Pages under 4 megapixels count as 4: 2^29 pixels and what the file adds hold 129
        // tiny pages, or 135 one-megapixel pages of a file that holds more page headers.
        QTest::newRow("many small pages")
            << fixtures::tiffHeaders(QSize(10, 10), 1001) << 129 << 1001;
        QTest::newRow("thousands of pages sharing one strip")
            << fixtures::tiffHeaders(QSize(1000, 1000), 5001) << 135 << 5001;
        QTest::newRow("small animation")
            << fixtures::gifOf(QSize(20, 10), specks.mid(0, 30)) << 30 << 30;
        // A bilevel file's bytes pay for eight times the pixels, on the same base budget:
        // still five pages of 100 megapixels, and 190 instead of 135 one-megapixel pages
        // for the half megabyte of 5,001 page headers.
        QTest::newRow("bilevel tiff bomb")
            << fixtures::tiffHeaders(QSize(10000, 10000), 200, 1) << 5 << 200;
        QTest::newRow("thousands of bilevel pages sharing one strip")
            << fixtures::tiffHeaders(QSize(1000, 1000), 5001, 1) << 190 << 5001;
    }
    void budgetStopsBeforeDecoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(int, total);
        const std::unique_ptr<ImageFrames> frames = ImageFrames::open(bytes);
        QVERIFY(frames);
        QCOMPARE(frames->count(), count);
        QCOMPARE(frames->total(), total);
        QVERIFY(!frames->read(count)); // beyond the budget nothing is decoded
    }

    // The budget grows with the file only as fast as ordinary pages need: a file of a few
    // megabytes cannot claim gigapixels.
    void budgetGrowsLittleWithTheFile_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("bilevel");
        QTest::addColumn<qint64>("pixels");
        QTest::newRow("empty") << qint64(0) << false << (qint64(1) << 29);
        QTest::newRow("877 KB animation")
            << qint64(877'000) << false << (qint64(1) << 29) + 56'128'000;
        QTest::newRow("3 MB") << qint64(3'000'000) << false << (qint64(1) << 29) + 192'000'000;
        QTest::newRow("100 MB scanned document")
            << qint64(100'000'000) << false << (qint64(1) << 29) + 6'400'000'000;
        QTest::newRow("empty bilevel") << qint64(0) << true << (qint64(1) << 29);
        QTest::newRow("10 MB bilevel scan")
            << qint64(10'000'000) << true << (qint64(1) << 29) + 5'120'000'000;
    }
    void budgetGrowsLittleWithTheFile() {
        QFETCH(qint64, bytes);
        QFETCH(bool, bilevel);
        QFETCH(qint64, pixels);
        QCOMPARE(DecodeBudget::forFileSize(bytes, bilevel).maxPixels, pixels);
        QCOMPARE(DecodeBudget::forFileSize(bytes, bilevel).maxFrames, 1000);
    }

    // A long black-and-white scan, 200 typed Letter pages at 300 dpi in group 4 (about
    // 50 KB a page), holds more pixels than 64 per byte pay for: it is read whole.
    void longFaxScanIsReadWhole() {
        const QImage page = typedPage(QSize(2550, 3300));
        const QByteArray tiff = groupFourTiff(page, 200);
        QVERIFY2(tiff.size() > 200 * 30'000 && tiff.size() < 200 * 80'000,
                 qPrintable(QString::number(tiff.size())));
        const std::unique_ptr<ImageFrames> frames = ImageFrames::open(tiff);
        QVERIFY(frames);
        QCOMPARE(frames->total(), 200);
        QCOMPARE(frames->count(), 200);
        const std::optional<LoadedImage> last = frames->read(199);
        QVERIFY(last);
        QCOMPARE(last->image.size(), page.size());
        QCOMPARE(last->dpi, 300.0);
        QCOMPARE(qGray(last->image.pixel(0, 0)), 255);
        // The same pixels with 64 pixels per byte would stop after about 140 pages.
        QVERIFY(ImageFrames::open(tiff, DecodeBudget::forFileSize(tiff.size()))->count() < 160);
    }

    // Each page takes its pixels of the budget, and a small page as much as a page of
    // minPagePixels; a page that will not be decoded takes nothing.
    void pagesWithin_data() {
        constexpr qint64 floor = DecodeBudget::minPagePixels;
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<QList<qint64>>("pages");
        QTest::addColumn<int>("within");
        QTest::newRow("large pages at their size")
            << 5 * floor << QList<qint64>{2 * floor, 2 * floor, 2 * floor} << 2;
        QTest::newRow("exactly full") << 4 * floor << QList<qint64>{2 * floor, 2 * floor} << 2;
        QTest::newRow("small pages at the floor")
            << 3 * floor << QList<qint64>{100, 1, floor - 1, floor + 1} << 3;
        QTest::newRow("pages not decoded are free")
            << floor << QList<qint64>{0, 0, 0, floor, 0, 1} << 5;
        QTest::newRow("no pages") << floor << QList<qint64>{} << 0;
    }
    void pagesWithin() {
        QFETCH(qint64, maxPixels);
        QFETCH(QList<qint64>, pages);
        QFETCH(int, within);
        DecodeBudget budget;
        budget.maxPixels = maxPixels;
        QCOMPARE(budget.pagesWithin(pages), within);
    }

    // However large the pixel budget, a file gives at most maxFrames pages.
    void pageCeiling() {
        DecodeBudget budget;
        budget.maxPixels = std::numeric_limits<qint64>::max() / 2;
        QCOMPARE(budget.pagesWithin(QList<qint64>(1001, 1)), 1000);
        QCOMPARE(budget.pagesWithin(QList<qint64>(999, 1)), 999);
        const std::unique_ptr<ImageFrames> frames =
            ImageFrames::open(fixtures::tiffHeaders(QSize(10, 10), 1001), budget);
        QVERIFY(frames);
        QCOMPARE(frames->count(), 1000);
    }

    void framesAreReadOneAtATime() {
        QList<fixtures::GifFrame> frames;
        for (int i = 0; i < 5; ++i)
            frames.append({QRect(0, 0, 8, 8), 40 * i});
        DecodeBudget budget;
        budget.maxFrames = 3;
        const std::unique_ptr<ImageFrames> gif =
            ImageFrames::open(fixtures::gifOf(QSize(8, 8), frames), budget);
        QVERIFY(gif);
        QCOMPARE(gif->count(), 3);
        QCOMPARE(gif->total(), 5);
        const std::optional<LoadedImage> second = gif->read(1); // the first is drawn under it
        QVERIFY(second);
        QCOMPARE(qGray(second->image.pixel(3, 3)), 40);
        QCOMPARE(qGray(gif->read(2)->image.pixel(3, 3)), 80);
    }

    void kindComesFromTheContents_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::newRow("pdf") << QByteArray("%PDF-1.7\n") << int(FileKind::pdf);
        QTest::newRow("pdf after junk") << QByteArray(300, ' ') + "%PDF-1.4" << int(FileKind::pdf);
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16)
                             << int(FileKind::png);
        QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)
                              << int(FileKind::jpeg);
        QTest::newRow("gif") << fixtures::gifOf(QSize(2, 2), {}) << int(FileKind::gif);
        QTest::newRow("tiff") << fixtures::tiffHeaders(QSize(2, 2), 1) << int(FileKind::tiff);
        QTest::newRow("heic") << QByteArray("\0\0\0\x18"
                                            "ftypheic",
                                            12)
                              << int(FileKind::heif);
        QTest::newRow("text") << QByteArray("a letter, not a picture") << int(FileKind::unknown);
        QTest::newRow("empty") << QByteArray() << int(FileKind::unknown);
    }
    void kindComesFromTheContents() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QCOMPARE(int(fileKind(bytes)), kind);
    }
};

PAPERLOOM_TEST(TestImageFrames)
#include "tst_imageframes.moc"
