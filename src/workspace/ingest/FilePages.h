#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class ImageFrames;
class PdfFile;

// The pages of an image file or a PDF, read one at a time in file order: every page of
// a PDF drawn on white at 300 dpi (a page too large for that at the highest resolution
// that fits the pixel cap), every frame of an image file as the image loader decodes
// it. What the file is comes from its contents, never its name. Only a regular file is
// read, at most ImageProcessor::maxInputFileBytes of it, and the file's decoding budget
// (DecodeBudget: pages, and pixels as drawn or decoded) leaves out the pages beyond it. A
// PDF page that the file's page tree lists more than once is read once.
//
// Thread: one thread at a time (any thread). The open PDF is closed on the application's
// main thread, whichever thread lets it go.
class FilePages {
public:
    static constexpr double pdfDPI = 300;

    // One page as read: its image, or why it could not be read.
    struct Page {
        std::optional<QImage> image;
        double dpi = 300;
        QString problem; // for the log when there is no image: "has no size", …
    };

    ~FilePages();
    FilePages(const FilePages&) = delete;
    FilePages& operator=(const FilePages&) = delete;

    // None when the file is no readable image or PDF; `why` then says why, for the log.
    static std::unique_ptr<FilePages> open(const QString& path, QString* why = nullptr);

    bool isPdf() const { return pdf_ != nullptr; }
    // The pages that will be read: all of them, or those within the decoding budget.
    int count() const;
    // The pages the file holds.
    int total() const;
    // Listings of a PDF page after its first one, left out (see PdfFile::repeatedPages).
    qint64 repeated() const;

    // Page `index` (0 ≤ index < count()). Pages are read in ascending order.
    Page read(int index);

private:
    FilePages() = default;
    Page readPdfPage(int index) const;

    std::shared_ptr<const PdfFile> pdf_;
    int pdfCount_ = 0; // the PDF's pages within the budget
    std::unique_ptr<ImageFrames> frames_;
};
