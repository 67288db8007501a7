#pragma once

#include "engine/formats/HeifBackend.h"

// Loads the HEIC module (paperloom_heif.so) on first use, from where the program finds its
// modules.
namespace heifModule {

// The module's functions. Thread-safe; loads the module once for the process. Throws
// HeifError when the module cannot be loaded.
const HeifCodec& codec();

} // namespace heifModule
