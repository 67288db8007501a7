#pragma once

#include "engine/Models.h"

#include <QImage>

#include <functional>
#include <optional>

// The image work the automatic-edge toggle asks of the image engine, handed to the
// workspace as plain functions so that it can be replaced in tests. An empty function
// stands for one that finds nothing: no trim, no outline, and no known output aspect
// (the paper size is then left as it is).
//
// Thread: the workspace calls them on the main thread; they must be stateless.
struct PageImaging {
    // A copy without the near-white filler rows of the scanner driver, or none.
    std::function<std::optional<QImage>(const QImage& image)> trimDriverPadding;
    // A copy without the dark lid or backing around the page, or none.
    std::function<std::optional<QImage>(const QImage& image)> trimDarkBacking;
    // The page outline (unit coordinates, origin bottom-left) covering at least `minArea`
    // of the image, or none.
    std::function<std::optional<Quad>(const QImage& source, double minArea)> detectDocument;
    // Width ÷ height of the page as rendered with `edits`, ignoring its paper size.
    std::function<double(const QImage& source, const PageEdits& edits)> outputAspect;
};
