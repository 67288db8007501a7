#pragma once

#include "engine/text/TesseractBackend.h"

// Finds and loads the recognizer module on first use: the installed one for an installed
// program, the one of the build tree for a program run from there.
namespace tesseractModule {

// The module's entry point. Thread-safe; loads the module once for the process. Throws
// TesseractError when the module cannot be loaded.
StartTesseract entry();

} // namespace tesseractModule
