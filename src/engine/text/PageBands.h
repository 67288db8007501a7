#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where a page can be cut into bands that are read apart and side by side, keeping the
// words read and the order of the text: only across the page, between two text lines
// such that every line before the cut in reading order lies wholly above every line
// after it. A page of two columns is thus cut only where a line across both columns
// (a heading) ends or starts. Pure function, any thread.
namespace PageBands {

// The bands of a page of `page` size whose text lines have these boxes (in reading
// order): full-width rectangles from top to bottom that together cover the page, at
// most `count` of them, each cut in the middle of the gap between the lines on either
// side; the cuts are chosen so that the bands hold about the same area of lines. One
// band, the whole page, when there are fewer than two lines or no cut is possible.
QList<QRect> split(const QList<QRect>& lines, QSize page, int count);

} // namespace PageBands
