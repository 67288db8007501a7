// Read only by the leak checker of sanitizer builds. Libraries that keep allocations we
// cannot free: the HEVC encoder behind HEIC files keeps small buffers until the process
// ends, the PDF reader keeps what a failed load allocated, libdbus keeps its connection
// data, SANE's scanner backends keep their device lists after sane_get_devices, and its
// test backend (behind the scanner tests) at times a reading buffer of its own. Each
// is named by its library, so that an allocation of ours (our fake scanner backend
// included) that leaks is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libx265.so\n"
           "leak:libQt6Pdf.so\n"
           "leak:libdbus-1.so\n"
           "leak:libsane-u12.so\n"
           "leak:libsane-plustek.so\n"
           "leak:libsane-hp5590.so\n"
           "leak:libsane-hp5400.so\n"
           "leak:libsane-hp3900.so\n"
           "leak:libsane-as6e.so\n"
           "leak:libsane-cardscan.so\n"
           "leak:libsane-kodak.so\n"
           "leak:libsane-test.so\n";
}

// What the suppressions above matched is not worth a report: programs that the tests run
// must end with nothing on their error output.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
