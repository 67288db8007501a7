#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// Reading the pages of the files given to the check modes: PDF pages are drawn at
// 300 dpi on white, everything else goes through the image loader. Main thread.
namespace SelfTest {

// The path's extension, lower-cased, is "pdf".
bool isPdfPath(const QString& path);

// The first page of the file, as the name check reads it: a PDF's first page drawn at
// 300 dpi, or the first image of an image file cut free of driver padding and dark
// backing. A PDF that does not open or has no pages is read as an image file. None when
// nothing can be read.
std::optional<QImage> firstPage(const QString& path);

// Every page of the file in order, one at a time: each PDF page drawn at 300 dpi (pages
// that cannot be drawn are left out) or every image of an image file. `number` counts the
// delivered pages from 1; `pageCount` is the number of pages or images the file has.
using PageVisitor = std::function<void(const QImage& page, int number, int pageCount)>;
void forEachPage(const QString& path, const PageVisitor& visit);

} // namespace SelfTest
