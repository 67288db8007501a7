#pragma once

#include "engine/formats/ImageLoader.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

// How much one image file or PDF may make us decode or draw: at most `maxFrames` frames
// or pages, and at most `maxPixels` pixels for all of them together, each counted at the
// size it is decoded or drawn at, however little data it takes in the file (frames that
// reuse one strip, pages that share one content stream). A small file that claims
// hundreds of huge frames (a "decompression bomb") stops at the budget instead of taking
// memory and time without end; the frames beyond it are never decoded.
struct DecodeBudget {
    int maxFrames = 1000;
    qint64 maxPixels = qint64(1) << 29;

    // Pixels a file may add to the budget per byte of it: more than ordinary pages need
    // (a JPEG scan holds about 10 pixels per byte), far less than a bomb claims.
    static constexpr qint64 pixelsPerByte = 64;

    // The same per byte of decoded data for a file whose every page is bilevel (a fax or
    // a black-and-white scan, one bit per pixel): a typed page at 300 dpi holds 150 to 400
    // pixels per byte of its group 4 data, so a long scan passes whole, while a small file
    // still stops at the base budget.
    static constexpr qint64 bilevelPixelsPerByte = 8 * pixelsPerByte;

    // The least a page counts for, however few pixels it has: every page is analysed at up
    // to about a megapixel (outline, ink) whatever its size, so thousands of tiny pages, or
    // of pages that share one strip of data, each cost as much as an A4 page at 250 dpi.
    static constexpr qint64 minPagePixels = qint64(1) << 22;

    // The budget of a file of that many bytes: 1000 frames, and 2^29 pixels plus 64 per
    // byte of the file (512 for a bilevel one). A small file stops after about half a
    // gigapixel (five pages of 10000 × 10000, or 128 small pages) whatever it claims; a
    // 200-page group 4 TIFF at 300 dpi or a 100-page scanned PDF passes whole.
    static DecodeBudget forFileSize(qint64 bytes, bool bilevel = false);

    // How many of the pages, from the first, fit: `pagePixels` holds each page's size as it
    // is decoded or drawn, 0 for a page that will not be (it costs nothing), and every
    // other page counts at least minPagePixels.
    int pagesWithin(const QList<qint64>& pagePixels) const;
};

// An image file opened for decoding its frames one at a time, in file order, as they
// are needed: a long multi-page file never holds more than the frame being decoded. The
// frame count and every frame's size are known from the headers before anything is
// decoded, and the budget is applied to them at once.
//
// Thread: one thread at a time (any thread). The object keeps its own copy of the data.
class ImageFrames {
public:
    virtual ~ImageFrames() = default;
    ImageFrames(const ImageFrames&) = delete;
    ImageFrames& operator=(const ImageFrames&) = delete;

    // The decoder for the file's contents (TIFF, HEIC, GIF, JPEG, PNG, BMP, WebP); none
    // for anything else or a file whose headers cannot be read. Without a budget, that of
    // DecodeBudget::forFileSize for the file's size and its pages' depth.
    static std::unique_ptr<ImageFrames> open(const QByteArray& data,
                                             std::optional<DecodeBudget> budget = std::nullopt);

    // The frames that will be decoded: the file's frames up to the budget.
    int count() const { return count_; }
    // All frames the file holds; count() < total() when the budget left some out.
    int total() const { return total_; }

    // Frame `index` (0 ≤ index < count()) decoded, turned upright by its orientation,
    // with its resolution (300 where the file states none that is sane). None when that
    // frame does not decode, is cut short, or alone has more than maxImagePixels pixels;
    // the following frames are still read. Frames are read in ascending order; reading
    // a frame twice or going back is not supported.
    std::optional<LoadedImage> read(int index);

protected:
    ImageFrames() = default;

    // The decoded size in pixels of every frame of the file, in file order, as the
    // headers state it, and whether every frame has one bit per pixel; set once while the
    // file is opened.
    void setFramePixels(QList<qint64> framePixels, bool bilevel = false) {
        framePixels_ = std::move(framePixels);
        bilevel_ = bilevel;
    }
    virtual std::optional<LoadedImage> decode(int index) = 0;

private:
    void applyBudget(const DecodeBudget& budget);

    QList<qint64> framePixels_;
    bool bilevel_ = false;
    int count_ = 0;
    int total_ = 0;
};
