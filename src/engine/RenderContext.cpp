/*
 * Turns an image into an 8-bit gray or RGBA bitmap; the RGBA one is only labelled sRGB, its colour
 * values are not converted.
 */
#include "engine/RenderContext.h"

RenderContext::RenderContext() : sRGB_(QColorSpace::SRgb) {}

std::optional<QImage> RenderContext::createImage(const QImage& image, bool monochrome) const {
    if (image.isNull())
        return std::nullopt;
    QImage bitmap =
        image.convertToFormat(monochrome ? QImage::Format_Grayscale8 : QImage::Format_RGBA8888);
    if (bitmap.isNull())
        return std::nullopt;
    if (!monochrome)
        bitmap.setColorSpace(sRGB_);
    return bitmap;
}
