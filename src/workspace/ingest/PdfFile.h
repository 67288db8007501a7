#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

// A PDF file opened for drawing its pages. The file is read once, safely (only a regular
// file, at most ImageProcessor::maxInputFileBytes), and drawn from memory.
// Use one instance from one thread at a time.
class PdfFile {
public:
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // None when the file cannot be read or opened as a PDF (missing, no regular file,
    // too large, damaged, encrypted).
    static std::unique_ptr<PdfFile> open(const QString& path);
    // The same for a file already read into memory.
    static std::unique_ptr<PdfFile> fromData(const QByteArray& data);

    // The pages to draw: every page object the file's page tree lists, once each.
    int pageCount() const;
    // How many times the page tree listed a page again after its first listing; those
    // listings are not pages of their own (a damaged or hostile tree). Saturates at
    // maxRepeatedPages.
    qint64 repeatedPages() const;
    static constexpr qint64 maxRepeatedPages = qint64(1) << 60;

    // The shown size of the page in points, as it is drawn: its crop box within its media
    // box, turned by its rotation; an empty size for a missing page. The size may be
    // empty, not finite or huge: it is what the file states.
    QSizeF pageSize(int index) const;

    // The highest resolution up to `dpi` at which the page has at most `maxPixels`
    // pixels: `dpi` itself for every page of sane size, less for a page the size of a
    // wall. `dpi` for a page without a usable size.
    double fittingDpi(int index, double dpi, qint64 maxPixels) const;

    // The page drawn on white at `dpi` dots per inch, 8-bit RGB with an ignored fourth
    // byte (Format_RGBX8888). Pixel size = points × dpi ÷ 72, truncated. None for a
    // missing page, a size below one pixel or too large for an image, or a failed draw.
    std::optional<QImage> rasterize(int index, double dpi) const;

private:
    PdfFile();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
