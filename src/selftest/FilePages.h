#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// Reading the pages of the files given to the check modes, one page at a time, the
// decoder chosen by each file's contents (workspace FilePages): PDF pages are drawn at
// 300 dpi on white, everything else goes through the image loader. Files and pages that
// cannot be read are passed over and named in the log; pages left out by the decoding
// budget are also named on a line of the output. Main thread.
namespace SelfTest {

// The first page of the file that reads, as the name check takes it: a PDF page drawn
// at 300 dpi, or an image cut free of driver padding and dark backing. Only that page is
// decoded. None when nothing can be read.
std::optional<QImage> firstPage(const QString& path);

// Every page of the file in order, one at a time. `number` counts the file's pages from
// 1, also those that could not be read; `pageCount` is the number of pages the file has.
// Pages beyond the decoding budget are named on one line: "left out PATH pages 11–200:
// too large to open whole"; a PDF's repeated listings of a page on another: "left out PATH
// 999 pages: listed more than once".
using PageVisitor = std::function<void(const QImage& page, int number, int pageCount)>;
void forEachPage(const QString& path, const PageVisitor& visit);

} // namespace SelfTest
