#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <stdexcept>

// The PDF drawing library as the PDF module gives it. The module holds everything that
// uses the library, so that it (and the network and codec libraries it pulls in) is loaded
// on the first PDF drawn or read rather than when the program starts.

// One PDF document opened by the module. Opened on any thread, used from one thread at a
// time, destroyed on the main thread.
class PdfDrawing {
public:
    virtual ~PdfDrawing() = default;
    virtual int pageCount() const = 0;
    // The page's size in points as the drawing library reads it.
    virtual QSizeF pagePointSize(int index) const = 0;
    // The page drawn at exactly `size` pixels, transparent where it draws nothing; null when
    // it cannot be drawn.
    virtual QImage render(int index, const QSize& size) = 0;
    // The page's text in reading order; empty without a text layer.
    virtual QString text(int index) = 0;
};

// The module's functions. Stateless; may be called from any thread.
struct PdfDrawingLibrary {
    // The document `data`; null when the library cannot open it (damaged, encrypted).
    std::unique_ptr<PdfDrawing> (*open)(const QByteArray& data);
};

// The module's one entry point, exported under the name `pdfDrawingSymbol`.
using PdfDrawingEntry = const PdfDrawingLibrary* (*)();
inline constexpr char pdfDrawingSymbol[] = "paperloom_pdf_drawing";

// The PDF module could not be loaded; what() is the text for the user.
class PdfModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
