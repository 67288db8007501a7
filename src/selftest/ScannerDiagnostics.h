#pragma once

#include <QString>

#include <chrono>

// The scanner diagnostics of the command line. Both make a scanner controller of their own,
// run the event loop until the scanner has answered or their time is up, and answer the
// process's exit status. Main thread, with a running QGuiApplication.
namespace SelfTest {

struct DiagnosticTimes {
    std::chrono::milliseconds tick;
    int giveUpTick;    // the tick that ends the wait
    int noScannerTick; // the tick by which some scanner must have been listed at least once
};

// Waits for the scanner whose name or device name contains PL_DEVICE (default "EPSON"; the
// controller's own choice when none matches), prints what its current unit offers and
// answers 0; "timeout" and the phase, or "no scanner found" when none was ever listed,
// and 1 when it does not come.
int caps(const DiagnosticTimes& times = {std::chrono::milliseconds(2000), 16, 5});

// Waits until paper lies in the selected scanner's feeder, scans it with the default
// settings and copies every page file into `outputDir`, describing it; 0 once a scan
// delivered pages, 1 when it gives up ("no scanner found" early when none was ever listed;
// a scanner gone for a while is waited for until the time limit).
int rawScan(const QString& outputDir,
            const DiagnosticTimes& times = {std::chrono::milliseconds(3000), 76, 4});

} // namespace SelfTest
