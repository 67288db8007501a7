#pragma once

#include <QImage>
#include <QList>
#include <QTransform>

#include <optional>

// A page image prepared for the recognizer: gray, paper shading divided out, scaled so
// that its characters have the height the recognizer reads best, and thin strokes
// strengthened (see withThinStrokesStrengthened).
struct ReadablePage {
    QImage image;          // 8-bit gray, or the bilevel input as it is
    QTransform toOriginal; // maps pixel positions of `image` into the input image
    double scale = 1;      // pixels of `image` per pixel of the input
};

// The typical height in pixels of the character-sized blobs of ink of an 8-bit gray
// page; none when it holds too few of them to tell. Pure function, any thread.
std::optional<double> characterHeight(const QImage& gray);

// Characters of about this height in pixels read best (measured on receipts and pages,
// also with the second model: 20, 22, 28 and 32 lost companies or dates).
inline constexpr double readableCharacterHeight = 25;

// The page prepared for reading (see ReadablePage), its characters scaled to about
// `targetHeight` pixels. Transparent parts read as white paper. Pure function, any thread.
ReadablePage readablePage(const QImage& image, double targetHeight = readableCharacterHeight);

// A page measured and its shading divided out, not yet scaled: what readablePage scales
// for each height. A bilevel page, or one with too few characters to measure, is kept as
// it is (gray) and read at its own size.
struct FlatPage {
    QImage image;                          // 8-bit gray, or the bilevel input as it is
    std::optional<double> characterHeight; // none: read as it is
};
FlatPage flatPage(const QImage& image);

// The pixels of the page's copy per pixel of `page` when its characters are scaled to about
// `targetHeight` (1 within a small step of it, and for a page read as it is).
double readableScale(const FlatPage& page, double targetHeight);

// The part `area` (in the page's pixels) of `page` prepared for reading as readablePage
// prepares a whole page; `toOriginal` maps into the whole page. Preparing only a part spares
// enlarging the rest. Pure function, any thread.
ReadablePage readablePart(const FlatPage& page, const QRect& area, double targetHeight);

// The page prepared for reading at each of `targetHeights`, in their order, as
// readablePage prepares it for each: its characters measured and its shading divided out
// once for all of them. Pure function, any thread.
QList<ReadablePage> readablePages(const QImage& image, const QList<double>& targetHeights);

// `readable`, an 8-bit gray page prepared for reading with characters about
// `characterHeight` pixels high, smoothed over a small part of that height: the separate
// dots of dot-matrix and worn thermal print run together into strokes that the
// recognizer's threshold keeps whole (read as they are, they are specks, or letters that
// are not there). Other formats are returned as they are. Pure function, any thread.
QImage withDotsJoined(const QImage& readable, double characterHeight);
