#include "engine/formats/ImageFrames.h"

#include "engine/formats/FileKind.h"
#include "engine/formats/GifFrames.h"
#include "engine/formats/HeifReader.h"
#include "engine/formats/QtFrames.h"
#include "engine/formats/TiffReader.h"
#include "engine/imaging/ImageProcessor.h"

DecodeBudget DecodeBudget::forFileSize(qint64 bytes, bool bilevel) {
    DecodeBudget budget;
    budget.maxPixels +=
        std::max<qint64>(bytes, 0) * (bilevel ? bilevelPixelsPerByte : pixelsPerByte);
    return budget;
}

int DecodeBudget::pagesWithin(const QList<qint64>& pagePixels) const {
    const int pages = int(std::min<qsizetype>(pagePixels.size(), maxFrames));
    qint64 charged = 0;
    for (int index = 0; index < pages; ++index) {
        if (pagePixels[index] > 0)
            charged += std::max(pagePixels[index], minPagePixels);
        if (charged > maxPixels)
            return index;
    }
    return pages;
}

std::unique_ptr<ImageFrames> ImageFrames::open(const QByteArray& data,
                                               std::optional<DecodeBudget> budget) {
    std::unique_ptr<ImageFrames> frames;
    switch (fileKind(data)) {
    case FileKind::tiff:
        frames = TiffReader::open(data);
        break;
    case FileKind::heif:
        frames = HeifReader::open(data);
        break;
    case FileKind::gif:
        frames = GifFrames::open(data);
        break;
    case FileKind::jpeg:
    case FileKind::png:
    case FileKind::bmp:
    case FileKind::webp:
        frames = QtFrames::open(data);
        break;
    case FileKind::pdf:
    case FileKind::unknown:
        break;
    }
    if (frames)
        frames->applyBudget(
            budget.value_or(DecodeBudget::forFileSize(data.size(), frames->bilevel_)));
    return frames && frames->total() > 0 ? std::move(frames) : nullptr;
}

void ImageFrames::applyBudget(const DecodeBudget& budget) {
    total_ = int(framePixels_.size());
    QList<qint64> decoded;
    decoded.reserve(std::min<qsizetype>(framePixels_.size(), budget.maxFrames));
    for (const qint64 frame : framePixels_) {
        if (decoded.size() >= budget.maxFrames)
            break;
        decoded.append(frame > 0 && frame <= ImageProcessor::maxImagePixels ? frame : 0);
    }
    count_ = budget.pagesWithin(decoded);
}

std::optional<LoadedImage> ImageFrames::read(int index) {
    if (index < 0 || index >= count_ || framePixels_[index] <= 0 ||
        framePixels_[index] > ImageProcessor::maxImagePixels)
        return std::nullopt;
    std::optional<LoadedImage> frame = decode(index);
    if (frame && frame->image.isNull())
        return std::nullopt;
    return frame;
}
