#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>

// Image files and PDFs written byte by byte for the loader tests: animations with frames
// that do not decode, and headers or page trees that claim far more than the file holds.
namespace fixtures {

// One frame of a generated GIF: a rectangle of the canvas in one grey level.
struct GifFrame {
    QRect rect;
    int grey = 0;        // 0…255
    int disposal = 0;    // 0 none, 1 keep, 2 clear to background, 3 restore previous
    bool broken = false; // image data no decoder accepts
};

// A GIF89a file with a grey palette; frame data is stored without compression gains.
QByteArray gifOf(QSize canvas, const QList<GifFrame>& frames);

// An animated WebP of lossless frames covering the canvas, one grey level each; the
// frames listed in `broken` carry damaged image data.
QByteArray animatedWebp(QSize canvas, const QList<int>& greys, const QList<int>& broken = {});

// A TIFF of `pages` directories that each claim `size` pixels of 8-bit grey (or of
// `bits` bits per pixel), with hardly any image data behind them (decoding them fails,
// but their headers are sound).
QByteArray tiffHeaders(QSize size, int pages, int bits = 8);

// A PDF of `objects` (object 1 is the catalog, which names object 2 as its page tree),
// with its cross-reference table.
QByteArray pdfOfObjects(const QList<QByteArray>& objects);

// A PDF whose page tree lists its one page fanOut^depth times: `depth` levels of nodes
// that each list the node below (and the last, the page) `fanOut` times. A few hundred
// bytes that claim a million pages at fan-out 10 and depth 6.
QByteArray pdfRepeatingOnePage(int fanOut, int depth);

// A PDF of `pages` distinct pages of `points` × `points`, all drawing one shared content
// stream (a black bar).
QByteArray pdfOfSquarePages(int pages, int points);

} // namespace fixtures
