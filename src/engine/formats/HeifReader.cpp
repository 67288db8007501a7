#include "engine/formats/HeifReader.h"

#include "engine/formats/HeifModule.h"
#include "engine/formats/ImageMetadata.h"
#include "engine/imaging/ImageProcessor.h"
#include "engine/platform/Log.h"

namespace HeifReader {
namespace {

class HeifFrames final : public ImageFrames {
public:
    explicit HeifFrames(std::unique_ptr<HeifFile> file) : file_(std::move(file)) {
        setFramePixels(file_->framePixels());
    }

protected:
    std::optional<LoadedImage> decode(int index) override {
        const QImage image = file_->decode(index);
        if (image.isNull())
            return std::nullopt;
        const double dpi = ImageProcessor::saneResolution(
            ImageMetadata::exifResolution(file_->exif(index)).value_or(300));
        return LoadedImage{image, dpi};
    }

private:
    std::unique_ptr<HeifFile> file_;
};

} // namespace

std::unique_ptr<ImageFrames> open(const QByteArray& data) {
    try {
        std::unique_ptr<HeifFile> file = heifModule::codec().open(data);
        if (!file)
            return nullptr;
        return std::make_unique<HeifFrames>(std::move(file));
    } catch (const HeifError& error) {
        scanLog(error);
        return nullptr;
    }
}

} // namespace HeifReader
