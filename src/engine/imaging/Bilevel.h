#pragma once

#include <QImage>

// Whether `image` is bilevel with a colour table that tells ink from paper.
inline bool isBilevel(const QImage& image) {
    return (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) &&
           image.colorCount() == 2 && qGray(image.color(0)) != qGray(image.color(1));
}
