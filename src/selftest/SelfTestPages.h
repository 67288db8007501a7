#pragma once

#include <QImage>
#include <QString>

// The pages the self-test draws for itself. They need a running QGuiApplication (fonts).
// RGB bitmaps with an ignored fourth byte (Format_RGBX8888) tagged as sRGB. Main thread.
namespace SelfTest {

// A 1600 × 1200 canvas of dark backing with a 700 × 960 invoice lying on it, turned
// 0.12 radians anticlockwise about the canvas centre.
QImage makeSkewedDocument();

// An 850 × 1100 sheet without content: shading, paper grain, a few dust specks and a
// shadow along the bottom edge. Drawn from the system's random source, so every call
// gives a different page.
QImage makeBlank();

// The font family the invoice is set in: "Nimbus Sans" when installed, else "DejaVu Sans".
QString invoiceFontFamily();

} // namespace SelfTest
