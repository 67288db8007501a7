// Read only by the leak checker of sanitizer builds. Libraries that keep allocations we
// cannot free: the HEVC encoder behind HEIC files keeps small buffers until the process
// ends, and the PDF reader keeps what a failed load allocated.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libx265.so\n"
           "leak:libQt6Pdf.so\n";
}
