#include "common/ImageFileFixtures.h"
#include "common/TestRegistry.h"
#include "engine/formats/FileKind.h"
#include "engine/formats/ImageFrames.h"

#include <QTest>

#include <limits>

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
        QTest::addColumn<qint64>("pixels");
        QTest::newRow("empty") << qint64(0) << (qint64(1) << 29);
        QTest::newRow("877 KB animation") << qint64(877'000) << (qint64(1) << 29) + 56'128'000;
        QTest::newRow("3 MB") << qint64(3'000'000) << (qint64(1) << 29) + 192'000'000;
        QTest::newRow("100 MB scanned document")
            << qint64(100'000'000) << (qint64(1) << 29) + 6'400'000'000;
    }
    void budgetGrowsLittleWithTheFile() {
        QFETCH(qint64, bytes);
        QFETCH(qint64, pixels);
        QCOMPARE(DecodeBudget::forFileSize(bytes).maxPixels, pixels);
        QCOMPARE(DecodeBudget::forFileSize(bytes).maxFrames, 1000);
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
