#pragma once

#include <QImage>
#include <QTransform>

#include <optional>

// A copy of a page whose text lines were turned level for reading.
struct StraightenedImage {
    QImage image;          // 8-bit gray; the input itself when nothing was turned
    QTransform toOriginal; // maps pixel positions of `image` into the input image
    double degrees = 0;    // clockwise turn that was applied to the input
};

// The clockwise turn in degrees, within ±10°, that levels the text lines of a page,
// judged by its character-sized blobs of ink alone (pictures, rules, paper edges and a
// dark backing need not follow the lines); none when it holds too little text, or too
// short lines, to tell. Pure function, any thread.
std::optional<double> textSkew(const QImage& page);

// A gray copy of such a page turned by textSkew on a canvas large enough to hold all
// of it (uncovered corners white); the page itself when its lines are level or tilted
// by less than a degree. Pure function, any thread.
StraightenedImage straightenText(const QImage& page);
