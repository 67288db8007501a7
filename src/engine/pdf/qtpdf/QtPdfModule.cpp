// The PDF module: drawing PDF pages and reading their text with QtPdf behind PdfDrawing,
// loaded by the program on the first PDF it draws or reads.

#include "engine/pdf/PdfDrawingBackend.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QThread>

#include <type_traits>

namespace {

class QtPdfDrawing final : public PdfDrawing {
public:
    static std::unique_ptr<PdfDrawing> open(const QByteArray& data) {
        std::unique_ptr<QtPdfDrawing> drawing(new QtPdfDrawing);
        drawing->buffer_.setData(data);
        if (data.isEmpty() || !drawing->buffer_.open(QIODevice::ReadOnly))
            return nullptr;
        QPdfDocument& document = drawing->document_;
        document.load(&drawing->buffer_);
        if (document.status() != QPdfDocument::Status::Ready ||
            document.error() != QPdfDocument::Error::None)
            return nullptr;
        // Opened on any thread, drawn from any thread, closed on the main thread.
        if (QCoreApplication* app = QCoreApplication::instance();
            app && app->thread() != QThread::currentThread()) {
            document.moveToThread(app->thread());
            drawing->buffer_.moveToThread(app->thread());
        }
        return drawing;
    }

    int pageCount() const override { return document_.pageCount(); }

    QSizeF pagePointSize(int index) const override { return document_.pagePointSize(index); }

    QImage render(int index, const QSize& size) override { return document_.render(index, size); }

    QString text(int index) override { return document_.getAllText(index).text(); }

private:
    QtPdfDrawing() = default;

    QBuffer buffer_; // the document reads from it while it is open
    QPdfDocument document_;
};

const PdfDrawingLibrary library{&QtPdfDrawing::open};

} // namespace

extern "C" __attribute__((visibility("default"))) const PdfDrawingLibrary* paperloom_pdf_drawing() {
    return &library;
}

static_assert(std::is_same_v<decltype(&paperloom_pdf_drawing), PdfDrawingEntry>);
