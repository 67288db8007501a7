#include "engine/pdf/PdfDrawingModule.h"

#include "engine/platform/Modules.h"

namespace pdfDrawingModule {

const PdfDrawingLibrary& library() {
    static const modules::Entry loaded =
        modules::load(QStringLiteral("paperloom_qtpdf.so"), pdfDrawingSymbol);
    if (!loaded.function)
        throw PdfModuleError(QString(QStringLiteral("PDF files could not be read: their module "
                                                    "could not be loaded (") +
                                     loaded.error + QStringLiteral(")."))
                                 .toStdString());
    return *reinterpret_cast<PdfDrawingEntry>(loaded.function)();
}

} // namespace pdfDrawingModule
