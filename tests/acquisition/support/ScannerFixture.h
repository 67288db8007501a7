#pragma once

#include "acquisition/sane/SaneDriver.h"
#include "acquisition/scanner/ScannerManager.h"
#include "acquisition/support/ManualClock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace testing {

// A controller on SANE with the tests' configuration, quick device polling, short call
// limits and a clock that moves only when the test moves it, and a record of everything it
// reported through its callbacks.
struct ScannerFixture {
    explicit ScannerFixture(std::chrono::milliseconds openLimit = std::chrono::milliseconds(20000));

    ScanSettings settings;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    SaneDriver* driver = nullptr; // owned by the manager
    std::unique_ptr<ScannerManager> manager;
    QStringList pages;
    QList<double> dpis;
    QList<std::optional<QString>> finished;
    QList<ScannerPhase> phases; // every phase, in order
    QStringList maintenanceFailures;
    QList<ScannerCounter> cleaningDue;
    int buttonPresses = 0;
    int readings = 0; // sensor readings that came back

    // Selects the device (starting the manager first) and waits until it is ready.
    bool readyWith(const QString& deviceId);
    // Moves the clock on and waits for the sensor reading its ticks asked for.
    bool advance(std::chrono::milliseconds by);
};

} // namespace testing
