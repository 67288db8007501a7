// The HEIC module: reading and writing HEIC files with libheif behind HeifCodec, loaded by
// the program on the first HEIC file it reads or writes.

#include "engine/formats/HeifBackend.h"
#include "engine/formats/heif/HeifHandles.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

bool ok(heif_error error) {
    return error.code == heif_error_Ok;
}

class LibheifFile final : public HeifFile {
public:
    static std::unique_ptr<HeifFile> open(const QByteArray& data) {
        std::unique_ptr<LibheifFile> file(new LibheifFile(data));
        heif_context* context = file->context_.get();
        if (!context || !ok(heif_context_read_from_memory_without_copy(
                            context, file->data_.constData(), size_t(file->data_.size()), nullptr)))
            return nullptr;
        const int count = heif_context_get_number_of_top_level_images(context);
        if (count <= 0)
            return nullptr;
        file->ids_.resize(size_t(count));
        const int listed =
            heif_context_get_list_of_top_level_image_IDs(context, file->ids_.data(), count);
        file->ids_.resize(size_t(std::max(listed, 0)));
        return file;
    }

    QList<qint64> framePixels() const override {
        QList<qint64> pixels;
        for (const heif_item_id id : ids_) {
            const heifhandles::HandlePtr handle = this->handle(id);
            pixels.append(handle ? qint64(std::max(0, heif_image_handle_get_width(handle.get()))) *
                                       std::max(0, heif_image_handle_get_height(handle.get()))
                                 : 0);
        }
        return pixels;
    }

    QImage decode(int index) override {
        const heifhandles::HandlePtr handle = this->handle(ids_[size_t(index)]);
        if (!handle)
            return {};
        heif_image* rawImage = nullptr;
        if (!ok(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                                  heif_chroma_interleaved_RGBA, nullptr)))
            return {};
        const heifhandles::ImagePtr image(rawImage);
        int stride = 0;
        const uint8_t* pixels =
            heif_image_get_plane_readonly(rawImage, heif_channel_interleaved, &stride);
        const int width = heif_image_get_width(rawImage, heif_channel_interleaved);
        const int height = heif_image_get_height(rawImage, heif_channel_interleaved);
        if (!pixels || width <= 0 || height <= 0 || stride < width * 4)
            return {};
        QImage result(width, height, QImage::Format_RGBA8888);
        if (result.isNull())
            return {};
        for (int y = 0; y < height; ++y)
            std::memcpy(result.scanLine(y), pixels + qsizetype(y) * stride, size_t(width) * 4);
        return result;
    }

    // An Exif block of HEIF begins with the offset of its TIFF header after these four
    // bytes.
    QByteArray exif(int index) override {
        const heifhandles::HandlePtr handle = this->handle(ids_[size_t(index)]);
        heif_item_id id = 0;
        if (!handle ||
            heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), "Exif", &id, 1) != 1)
            return {};
        const size_t size = heif_image_handle_get_metadata_size(handle.get(), id);
        if (size < 8 || size > (size_t(1) << 26))
            return {};
        QByteArray block(qsizetype(size), Qt::Uninitialized);
        if (!ok(heif_image_handle_get_metadata(handle.get(), id, block.data())))
            return {};
        const quint32 offset = (quint32(uchar(block[0])) << 24) | (uchar(block[1]) << 16) |
                               (uchar(block[2]) << 8) | uchar(block[3]);
        if (offset > quint32(block.size() - 4))
            return {};
        return block.mid(4 + qsizetype(offset));
    }

private:
    explicit LibheifFile(const QByteArray& data) : data_(data), context_(heif_context_alloc()) {}

    heifhandles::HandlePtr handle(heif_item_id id) const {
        heif_image_handle* raw = nullptr;
        if (!ok(heif_context_get_image_handle(context_.get(), id, &raw)))
            return nullptr;
        return heifhandles::HandlePtr(raw);
    }

    QByteArray data_; // before the context, which reads it until it is freed
    heifhandles::ContextPtr context_;
    std::vector<heif_item_id> ids_;
};

heif_error appendBytes(heif_context*, const void* data, size_t size, void* target) {
    static_cast<QByteArray*>(target)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// The image as an interleaved 8-bit RGB HEIF image; null on failure.
heifhandles::ImagePtr heifImage(const QImage& rgb) {
    heif_image* raw = nullptr;
    if (!ok(heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                              heif_chroma_interleaved_RGB, &raw)))
        return nullptr;
    heifhandles::ImagePtr image(raw);
    if (!ok(heif_image_add_plane(raw, heif_channel_interleaved, rgb.width(), rgb.height(), 8)))
        return nullptr;
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    if (!plane)
        return nullptr;
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    return image;
}

QByteArray encode(const QImage& source, const QByteArray& exif, int quality) {
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    const heifhandles::ContextPtr context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (rgb.isNull() || !context ||
        !ok(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)))
        return {};
    const heifhandles::EncoderPtr encoder(rawEncoder);
    heif_encoder_set_lossy_quality(rawEncoder, quality);
    const auto image = heifImage(rgb);
    heif_image_handle* rawHandle = nullptr;
    if (!image ||
        !ok(heif_context_encode_image(context.get(), image.get(), rawEncoder, nullptr, &rawHandle)))
        return {};
    const heifhandles::HandlePtr handle(rawHandle);
    if (!ok(heif_context_add_exif_metadata(context.get(), rawHandle, exif.constData(),
                                           int(exif.size()))))
        return {};
    QByteArray bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = appendBytes;
    if (!ok(heif_context_write(context.get(), &writer, &bytes)))
        return {};
    return bytes;
}

const HeifCodec codec{&LibheifFile::open, &encode};

} // namespace

extern "C" __attribute__((visibility("default"))) const HeifCodec* paperloom_heif_codec() {
    return &codec;
}

static_assert(std::is_same_v<decltype(&paperloom_heif_codec), HeifCodecEntry>);
