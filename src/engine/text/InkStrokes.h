#pragma once

#include <QImage>

#include <optional>

// The typical width in pixels of the strokes of a page's character-sized ink (8-bit gray,
// dark ink on white paper, characters about `characterHeight` pixels high): their ink's
// area per length of stroke. None when the page holds too few characters to tell. Pure
// function, any thread.
std::optional<double> strokeWidth(const QImage& gray, double characterHeight);

// The page (as for strokeWidth) with its strokes made wider where they are thin for the
// characters' height, as in thermal, dot-matrix and condensed print whose faint, broken
// strokes the recognizer loses; pages with ordinary strokes are returned as they are.
QImage withThinStrokesStrengthened(QImage gray, double characterHeight);
