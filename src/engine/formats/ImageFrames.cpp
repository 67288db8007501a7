#include "engine/formats/ImageFrames.h"

#include "engine/formats/FileKind.h"
#include "engine/formats/GifFrames.h"
#include "engine/formats/HeifReader.h"
#include "engine/formats/QtFrames.h"
#include "engine/formats/TiffReader.h"
#include "engine/imaging/ImageProcessor.h"

DecodeBudget DecodeBudget::forFileSize(qint64 bytes) {
    DecodeBudget budget;
    budget.maxPixels += std::max<qint64>(bytes, 0) * pixelsPerByte;
    return budget;
}

std::unique_ptr<ImageFrames> ImageFrames::open(const QByteArray& data) {
    return open(data, DecodeBudget::forFileSize(data.size()));
}

std::unique_ptr<ImageFrames> ImageFrames::open(const QByteArray& data, const DecodeBudget& budget) {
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
        frames->applyBudget(budget);
    return frames && frames->total() > 0 ? std::move(frames) : nullptr;
}

void ImageFrames::applyBudget(const DecodeBudget& budget) {
    total_ = int(framePixels_.size());
    qint64 pixels = 0;
    count_ = 0;
    for (const qint64 frame : framePixels_) {
        const qint64 decoded = frame <= ImageProcessor::maxImagePixels ? frame : 0;
        if (count_ >= budget.maxFrames || pixels + decoded > budget.maxPixels)
            break;
        pixels += decoded;
        ++count_;
    }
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
