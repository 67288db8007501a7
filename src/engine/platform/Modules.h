#pragma once

#include <QString>

// Finds and loads the program's modules (shared libraries of its own, loaded on first use):
// the installed ones for an installed program, the build tree's for a program run from
// there.
namespace modules {

// A module's entry point, or why it could not be had (the loader's own text).
struct Entry {
    void* function = nullptr;
    QString error;
};

// Loads the module `fileName` and resolves `symbol` in it. The module stays loaded for the
// life of the process. Not synchronised: callers load each module once.
Entry load(const QString& fileName, const char* symbol);

} // namespace modules
