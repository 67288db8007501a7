#pragma once

// SANE's process-wide start and end: sane_init before the first use, sane_exit after the
// last user let go. A backend call that never returned leaves the library started for the
// rest of the process, since ending it under a running call is not safe. Before the first
// start the C library's thread unwinder is loaded, so that backend threads that end never
// enter the program loader (see SaneLibrary.cpp).
//
// Thread: any, but only from the threads that make SANE calls (never the main thread).
namespace saneLibrary {

// Starts SANE when no one uses it yet; false when sane_init failed.
bool acquire();
void release();
// A call was left hanging: SANE must not be ended any more.
void markAbandoned();

} // namespace saneLibrary
