#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <optional>
#include <utility>

// Trims what a scanner or camera adds around the paper. Each trim returns a cropped copy
// or none when there is nothing sensible to cut (the caller then keeps its image).
// Stateless and reentrant; any thread. Row numbers count from the top of the image.
namespace ImageProcessor {

// Cuts the near-white filler rows some scanner drivers add above and below the scan.
std::optional<QImage> trimDriverPadding(const QImage& image);

// Cuts the page out of the dark lid or backing around it (works on at most 700 pixels
// on the long side and scales the result back). Only backing cuts: dark rows and
// columns that run in from the picture's border and are dark from end to end; a dark
// picture, headline or print block inside the page never splits the page or moves an
// edge.
std::optional<QImage> trimDarkBacking(const QImage& image);

// True for a scan that trimDarkBacking cannot trim and that is almost entirely dark:
// no paper was fed.
bool isAllBacking(const QImage& image);

// True for a picture that is almost entirely dark (less than 3% of it light, judged at
// 64 × 64 pixels): isAllBacking for a picture already known not to be trimmable.
bool isAlmostAllDark(const QImage& image);

// The trims above look at the image only through this 8-bit gray form of it (the image
// drawn onto black: transparent parts are dark), and crop it pixel for pixel as they crop
// the image: each finds the same rectangle in it as in the image. One who trims a picture
// several times may make it once and trim that.
QImage trimmingGray(const QImage& image);

// The rectangles that trimDriverPadding and trimDarkBacking keep of the image, or none.
std::optional<QRect> driverPaddingRect(const QImage& image);
std::optional<QRect> darkBackingRect(const QImage& image);

// Cuts white margins around the content of a phone capture.
std::optional<QImage> trimWhiteMargins(const QImage& image);

// Helpers of trimDarkBacking, over profiles of one value per row or column.
// The half-open range of the longest run of true values; the first of equally long runs.
std::optional<std::pair<int, int>> longestRun(const QList<bool>& profile);
// Fills every gap of at most maxGap false values that has true values on both sides.
QList<bool> bridgeGaps(QList<bool> profile, int maxGap);

} // namespace ImageProcessor
