#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <memory>
#include <stdexcept>

// libheif as the HEIC module gives it. The module holds everything that uses libheif, so
// that it (and its codec libraries) is loaded on the first HEIC file read or written
// rather than when the program starts.

// One HEIC file opened by the module. Not thread-safe; one thread at a time.
class HeifFile {
public:
    virtual ~HeifFile() = default;
    // Each top-level image's pixel count from its header; 0 where the header is unreadable.
    virtual QList<qint64> framePixels() const = 0;
    // Top-level image `index` decoded as RGBA8888 and turned upright by the file's own
    // transformations; null when it cannot be decoded.
    virtual QImage decode(int index) = 0;
    // The TIFF header and directories of image `index`'s Exif block; empty without one.
    virtual QByteArray exif(int index) = 0;
};

// The module's functions. Both are stateless and may be called from any thread.
struct HeifCodec {
    // The top-level images of the file `data`; null when libheif cannot read it.
    std::unique_ptr<HeifFile> (*open)(const QByteArray& data);
    // `rgb` (Format_RGB888) as an HEVC-coded HEIC file with `exif` as its Exif block, at
    // lossy `quality` (0…100); empty when it cannot be encoded.
    QByteArray (*encode)(const QImage& rgb, const QByteArray& exif, int quality);
};

// The module's one entry point, exported under the name `heifCodecSymbol`.
using HeifCodecEntry = const HeifCodec* (*)();
inline constexpr char heifCodecSymbol[] = "paperloom_heif_codec";

// The HEIC module could not be loaded; what() is the text for the user.
class HeifError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
