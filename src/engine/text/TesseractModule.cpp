/*
 * Turns the module's exported symbol into a typed function pointer, loading the module on the
 * first call.
 */
#include "engine/text/TesseractModule.h"

#include "engine/platform/Modules.h"

namespace tesseractModule {

StartTesseract entry() {
    // The result is kept either way, so after a failed load each later call throws the same error.
    static const modules::Entry loaded =
        modules::load(QStringLiteral("paperloom_tesseract.so"), startTesseractSymbol);
    if (!loaded.function)
        throw TesseractError(QString(QStringLiteral("Text recognition could not start: its "
                                                    "module could not be loaded (") +
                                     loaded.error + QStringLiteral(")."))
                                 .toStdString());
    return reinterpret_cast<StartTesseract>(loaded.function);
}

} // namespace tesseractModule
