/*
 * Checks that TIFF pages written here with libtiff come back through ImageFrames with the pixels
 * they were given. A Layout picks the storage form; tiffOf writes it to a temporary file, by way
 * of writeTiles or writeStrips, and returns the bytes of the closed file. Those bytes go to
 * ImageFrames::open, and page 0 is compared with sampleAt, the formula that the writers and the
 * checks share. Changing that formula moves input and expectation together, but a larger page must
 * still fit the single 16 × 16 tile that writeTiles stores.
 */
#include "common/TestRegistry.h"
#include "engine/formats/ImageFrames.h"

#include <tiffio.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// How a generated TIFF stores its 4 × 3 pixels.
struct Layout {
    // The code handles 8 and 16 only: rowBytes treats whatever is not 8 as two bytes per sample.
    uint16_t bits = 8;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t samples = 1;
    uint16_t planar = PLANARCONFIG_CONTIG;
    bool tiled = false;
};

constexpr int width = 4;
constexpr int height = 3;

// Sample `s` of pixel (x, y) as an 8-bit value: every pixel and channel differs.
uint8_t sampleAt(int x, int y, int s) {
    // The steps keep values apart: x adds at most 9, less than the 12 of a row, and a whole
    // channel spans 33, less than 60. The largest value, for x = 3, y = 2, s = 3, is 20 + 180 + 24
    // + 9 = 233, so nothing wraps in 8 bits.
    return uint8_t(20 + 60 * s + 12 * y + 3 * x);
}

// The 16-bit sample whose high byte is that value, with a low byte that rounding would
// notice.
uint16_t wideSample(uint8_t value) {
    // For 20 this gives 0x14C0 = 5312. Taking the high byte returns 20, whereas rounding 5312 /
    // 257 = 20.67 would return 21 and fail the comparison.
    return uint16_t(value << 8 | 0xC0);
}

// The stored rows of one plane (all samples of a pixel together when `plane` < 0).
std::vector<uint8_t> rowBytes(const Layout& layout, int y, int plane) {
    std::vector<uint8_t> bytes;
    for (int x = 0; x < width; ++x)
        for (int s = 0; s < layout.samples; ++s) {
            if (plane >= 0 && s != plane)
                continue;
            const uint8_t value = sampleAt(x, y, s);
            if (layout.bits == 8) {
                bytes.push_back(value);
            } else {
                // The two bytes are copied in the machine's own order, which is what libtiff
                // expects from its caller; it does any swapping itself.
                const uint16_t wide = wideSample(value);
                bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&wide),
                             reinterpret_cast<const uint8_t*>(&wide) + 2);
            }
        }
    return bytes;
}

// Stores the page as one tile, so it needs both sides to be at most 16 and contiguous samples,
// since it asks rowBytes for all channels at once. TIFF requires tile sides that are multiples of
// 16.
bool writeTiles(TIFF* tiff, const Layout& layout) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, uint32_t(16));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, uint32_t(16));
    // TIFFTileSize works from the tags, so the tile sides above and the bits, samples and planar
    // tags from tiffOf must be set first. The zeros pad the part of the tile outside the page.
    std::vector<uint8_t> tile(size_t(TIFFTileSize(tiff)), 0);
    // Rows are spaced by the tile's width, not the page's: for 8-bit RGB, row 1 starts at byte 48
    // although row 0 fills only 12 bytes.
    const size_t rowSize = size_t(16) * layout.samples * (layout.bits / 8);
    for (int y = 0; y < height; ++y) {
        const std::vector<uint8_t> row = rowBytes(layout, y, -1);
        std::copy(row.begin(), row.end(), tile.begin() + long(y * rowSize));
    }
    return TIFFWriteTile(tiff, tile.data(), 0, 0, 0, 0) >= 0;
}

bool writeStrips(TIFF* tiff, const Layout& layout) {
    // Two rows per strip split the three-row page into a full strip and a short last one, so a
    // reader has to cope with both.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(2));
    const bool separate = layout.planar == PLANARCONFIG_SEPARATE;
    // Separate planes are written one after the other, each from row 0 down, because compressed
    // scanlines have to be written in sequence. Contiguous data makes a single pass, with rowBytes
    // given -1 to keep the channels together.
    for (int plane = 0; plane < (separate ? layout.samples : 1); ++plane)
        for (int y = 0; y < height; ++y) {
            std::vector<uint8_t> row = rowBytes(layout, y, separate ? plane : -1);
            if (TIFFWriteScanline(tiff, row.data(), uint32_t(y), uint16_t(plane)) < 0)
                return false;
        }
    return true;
}

// Returns the finished file's bytes, or an empty array when opening, writing or reading back
// fails. An existing file at the path is overwritten, so table rows can share one name.
QByteArray tiffOf(const Layout& layout, const QString& path) {
    {
        // The inner block makes TIFFClose run before the file is read: closing is what flushes the
        // last data and writes the directory.
        const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(
            TIFFOpen(QFile::encodeName(path).constData(), "w"), TIFFClose);
        if (!tiff)
            return {};
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, uint32_t(width));
        TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, uint32_t(height));
        TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, layout.bits);
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, layout.samples);
        TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, layout.photometric);
        TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, layout.planar);
        TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // RGB accounts for three samples, so the fourth has to be declared. Unassociated means
        // that the colours are stored without being multiplied by alpha.
        if (layout.samples == 4) {
            const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tiff.get(), TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
        }
        if (!(layout.tiled ? writeTiles(tiff.get(), layout) : writeStrips(tiff.get(), layout)))
            return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestTiffSamples : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    // Scanner pages (grey and RGB, 8 or 16 bits) and the layouts that take libtiff's
    // general road give the same pixels: grey pages stay grey, colour pages become RGBA.
    void pagesReadAsStored_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("photometric");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("planar");
        QTest::addColumn<bool>("tiled");
        const int contig = PLANARCONFIG_CONTIG;
        QTest::newRow("grey 8") << 8 << int(PHOTOMETRIC_MINISBLACK) << 1 << contig << false;
        QTest::newRow("grey 16") << 16 << int(PHOTOMETRIC_MINISBLACK) << 1 << contig << false;
        QTest::newRow("white is zero") << 8 << int(PHOTOMETRIC_MINISWHITE) << 1 << contig << false;
        QTest::newRow("white is zero 16")
            << 16 << int(PHOTOMETRIC_MINISWHITE) << 1 << contig << false;
        QTest::newRow("rgb 8") << 8 << int(PHOTOMETRIC_RGB) << 3 << contig << false;
        QTest::newRow("rgb 16") << 16 << int(PHOTOMETRIC_RGB) << 3 << contig << false;
        QTest::newRow("rgb planes")
            << 8 << int(PHOTOMETRIC_RGB) << 3 << int(PLANARCONFIG_SEPARATE) << false;
        QTest::newRow("grey tiles") << 8 << int(PHOTOMETRIC_MINISBLACK) << 1 << contig << true;
        QTest::newRow("rgb tiles") << 8 << int(PHOTOMETRIC_RGB) << 3 << contig << true;
    }
    void pagesReadAsStored() {
        QFETCH(int, bits);
        QFETCH(int, photometric);
        QFETCH(int, samples);
        QFETCH(int, planar);
        QFETCH(bool, tiled);
        const Layout layout{uint16_t(bits), uint16_t(photometric), uint16_t(samples),
                            uint16_t(planar), tiled};
        const QByteArray data = tiffOf(layout, dir.filePath(QStringLiteral("page.tif")));
        QVERIFY(!data.isEmpty());
        const std::unique_ptr<ImageFrames> frames = ImageFrames::open(data);
        QVERIFY(frames);
        const std::optional<LoadedImage> page = frames->read(0);
        QVERIFY(page);
        const QImage& image = page->image;
        QCOMPARE(image.size(), QSize(width, height));
        const bool grey = samples == 1;
        QCOMPARE(image.format(), grey ? QImage::Format_Grayscale8 : QImage::Format_RGBA8888);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (grey) {
                    const int stored = sampleAt(x, y, 0);
                    // White-is-zero pages come back inverted: 20 becomes 235. With 16 bits, 65535
                    // - 0x14C0 = 0xEB3F, whose high byte is also 235, so one formula covers both
                    // depths.
                    const int expected =
                        photometric == PHOTOMETRIC_MINISWHITE ? 255 - stored : stored;
                    QCOMPARE(int(image.constScanLine(y)[x]), expected);
                    continue;
                }
                // RGBA8888 keeps its bytes in the order R, G, B, A on every platform, so byte s is
                // channel s. The format check above must pass before this indexing is valid.
                const uchar* pixel = image.constScanLine(y) + 4 * x;
                for (int s = 0; s < 3; ++s)
                    QCOMPARE(int(pixel[s]), int(sampleAt(x, y, s)));
                QCOMPARE(int(pixel[3]), 255);
            }
    }

    // A page with alpha keeps it (the general road reads it).
    void rgbWithAlphaKeepsItsAlpha() {
        const Layout layout{8, PHOTOMETRIC_RGB, 4, PLANARCONFIG_CONTIG, false};
        const QByteArray data = tiffOf(layout, dir.filePath(QStringLiteral("alpha.tif")));
        const std::unique_ptr<ImageFrames> frames = ImageFrames::open(data);
        QVERIFY(frames);
        const std::optional<LoadedImage> page = frames->read(0);
        QVERIFY(page);
        // Pixel (1, 2) was stored with alpha 20 + 180 + 24 + 3 = 227, which cannot be mistaken for
        // the opaque 255 of pages without alpha.
        QCOMPARE(page->image.pixelColor(1, 2).alpha(), int(sampleAt(1, 2, 3)));
    }
};

PAPERLOOM_TEST(TestTiffSamples)
#include "tst_tiffsamples.moc"
