#pragma once

#include <QString>
#include <QStringList>

// The command-line routines that exercise the document engine without a window. Each
// prints plain lines on standard output and returns when done. They need a running
// QGuiApplication (fonts and PDF drawing; no display) and run on the main thread.
namespace SelfTest {

// Runs the engine from end to end on generated pages and prints one PASS or FAIL line per
// check, then "ALL PASSED" or "SOME CHECKS FAILED". The intermediate files go into
// `outputDir` (created when missing, relative to the current directory); when it is empty,
// into a new private folder under the temporary folder, whose path is printed first.
// True when every check passed.
bool run(const QString& outputDir);

// For the first page of each file: outline, upright turn, recognized text and the file
// name that would be suggested (with the recognized lines when `verbose`).
void nameCheck(const QStringList& files, bool verbose);

// For every page of each file: what the two automatic trims did, the outline's area, the
// ink coverage and the blank verdict. With PL_DUMP set, each corrected page is also written
// beside its file as a PNG file.
void blankCheck(const QStringList& files);

} // namespace SelfTest
