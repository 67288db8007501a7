#pragma once

#include "engine/pdf/PdfDrawingBackend.h"

// Loads the PDF module (paperloom_qtpdf.so) on first use, from where the program finds its
// modules.
namespace pdfDrawingModule {

// The module's functions. Thread-safe; loads the module once for the process. Throws
// PdfModuleError when the module cannot be loaded.
const PdfDrawingLibrary& library();

} // namespace pdfDrawingModule
