#include "engine/formats/TiffReader.h"

#include "engine/formats/ImageMetadata.h"
#include "engine/formats/TiffHandles.h"
#include "engine/formats/TiffSamples.h"
#include "engine/imaging/ImageProcessor.h"

#include <climits>
#include <cstring>
#include <optional>

namespace TiffReader {
namespace {

using tiffhandles::TiffPtr;

// More pages than any budget lets through; counting stops here.
constexpr int maxListedPages = 1'000'000;

// libtiff reads the file from memory through these callbacks.
struct MemoryFile {
    QByteArray data;
    toff_t position = 0;
};

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t total = toff_t(file->data.size());
    if (size <= 0 || file->position >= total)
        return 0;
    const tmsize_t count = tmsize_t(std::min<toff_t>(toff_t(size), total - file->position));
    std::memcpy(buffer, file->data.constData() + file->position, size_t(count));
    file->position += toff_t(count);
    return count;
}

tmsize_t writeProc(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t base = whence == SEEK_CUR   ? file->position
                        : whence == SEEK_END ? toff_t(file->data.size())
                                             : 0;
    file->position = base + offset;
    return file->position;
}

int closeProc(thandle_t) {
    return 0;
}

toff_t sizeProc(thandle_t handle) {
    return toff_t(static_cast<MemoryFile*>(handle)->data.size());
}

// Messages of a broken file are expected here; they are not shown.
TiffPtr openTiff(MemoryFile& file) {
    const tiffhandles::OptionsPtr options = tiffhandles::quietOptions();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(),
                                        tmsize_t(ImageProcessor::maxImagePixels) * 4 + 65536);
    return TiffPtr(TIFFClientOpenExt("image", "rm", &file, readProc, writeProc, seekProc, closeProc,
                                     sizeProc, tiffhandles::noMap, tiffhandles::noUnmap,
                                     options.get()));
}

// Camera RAW files are TIFF files too; they are not pages.
bool isCameraRaw(TIFF* tiff, const QByteArray& data) {
    if (data.size() >= 10 && data.mid(8, 2) == "CR")
        return true;
    void* version = nullptr;
    uint16_t subCount = 0;
    uint64_t* subOffsets = nullptr;
    return TIFFGetField(tiff, TIFFTAG_DNGVERSION, &version) == 1 ||
           TIFFGetField(tiff, TIFFTAG_SUBIFD, &subCount, &subOffsets) == 1;
}

double resolutionOf(TIFF* tiff) {
    float value = 0;
    uint16_t unit = RESUNIT_INCH;
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &value) != 1)
        return 300;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_CENTIMETER)
        return ImageProcessor::saneResolution(value * 2.54);
    if (unit == RESUNIT_INCH)
        return ImageProcessor::saneResolution(value);
    return 300; // no unit: an aspect ratio only
}

// The current directory's size in pixels; 0 when it states none that an image can have.
qint64 pagePixels(TIFF* tiff) {
    uint32_t width = 0, height = 0;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1 || width > uint32_t(INT_MAX / 4) ||
        height > uint32_t(INT_MAX))
        return 0;
    return qint64(width) * height;
}

// Whether the current directory has one bit per pixel: a fax or a black-and-white scan.
bool isBilevel(TIFF* tiff) {
    uint16_t bits = 0, samples = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    return bits == 1 && samples == 1;
}

// The current page as stored (row 0 = first stored row), or none.
std::optional<QImage> decodePage(TIFF* tiff, uint16_t orientation) {
    if (TiffSamples::isPlain(tiff))
        return TiffSamples::read(tiff);
    char message[1024] = {};
    TIFFRGBAImage reader;
    // Stop at the first error: a page whose data is missing is no page, not a grey one.
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&reader, tiff, 1, message))
        return std::nullopt;
    // Ask for the stored orientation so that libtiff flips nothing; we turn it ourselves.
    reader.req_orientation = orientation;
    const bool premultiplied = reader.alpha == EXTRASAMPLE_ASSOCALPHA;
    QImage raster(int(reader.width), int(reader.height),
                  premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888);
    bool ok = !raster.isNull();
    if (ok) // ABGR words are R, G, B, A bytes in memory on little-endian machines.
        ok = TIFFRGBAImageGet(&reader, reinterpret_cast<uint32_t*>(raster.bits()), reader.width,
                              reader.height) == 1;
    const bool gray =
        reader.samplesperpixel == 1 && (reader.photometric == PHOTOMETRIC_MINISBLACK ||
                                        reader.photometric == PHOTOMETRIC_MINISWHITE);
    TIFFRGBAImageEnd(&reader);
    if (!ok)
        return std::nullopt;
    return gray ? raster.convertToFormat(QImage::Format_Grayscale8)
                : raster.convertToFormat(QImage::Format_RGBA8888);
}

class TiffFrames final : public ImageFrames {
public:
    static std::unique_ptr<TiffFrames> open(const QByteArray& data) {
        std::unique_ptr<TiffFrames> frames(new TiffFrames(data));
        frames->tiff_ = openTiff(frames->file_);
        TIFF* tiff = frames->tiff_.get();
        if (!tiff || isCameraRaw(tiff, data))
            return nullptr;
        QList<qint64> pixels;
        bool bilevel = true;
        do {
            pixels.append(pagePixels(tiff));
            bilevel = bilevel && isBilevel(tiff);
        } while (pixels.size() < maxListedPages && TIFFReadDirectory(tiff) == 1);
        frames->setFramePixels(std::move(pixels), bilevel);
        return frames;
    }

protected:
    std::optional<LoadedImage> decode(int index) override {
        TIFF* tiff = tiff_.get();
        if (TIFFSetDirectory(tiff, tdir_t(index)) != 1)
            return std::nullopt;
        uint16_t orientation = ORIENTATION_TOPLEFT;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
        if (orientation < 1 || orientation > 8)
            orientation = ORIENTATION_TOPLEFT;
        const std::optional<QImage> stored = decodePage(tiff, orientation);
        if (!stored)
            return std::nullopt;
        return LoadedImage{ImageMetadata::applyOrientation(*stored, orientation),
                           resolutionOf(tiff)};
    }

private:
    explicit TiffFrames(const QByteArray& data) : file_{data, 0} {}

    MemoryFile file_; // before the handle, which reads it until it is closed
    TiffPtr tiff_;
};

} // namespace

std::unique_ptr<ImageFrames> open(const QByteArray& data) {
    return TiffFrames::open(data);
}

} // namespace TiffReader
