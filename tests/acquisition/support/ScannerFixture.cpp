#include "acquisition/support/ScannerFixture.h"

#include "acquisition/support/SaneTestEnvironment.h"

#include <QTest>

namespace testing {

ScannerFixture::ScannerFixture(std::chrono::milliseconds openLimit) {
    SaneTestEnvironment::instance();
    SaneDriver::Options options;
    options.pollInterval = std::chrono::milliseconds(300);
    options.limits.open = openLimit;
    auto sane = std::make_unique<SaneDriver>(options);
    driver = sane.get();
    QObject::connect(driver, &ScanDriver::sensorsRead, driver, [this] { ++readings; });
    manager = std::make_unique<ScannerManager>(std::move(sane), clock);
    manager->settingsProvider = [this] { return settings; };
    manager->onPageScanned = [this](const QString& path, double dpi) {
        pages.append(path);
        dpis.append(dpi);
    };
    manager->onScanFinished = [this](const std::optional<QString>& error) {
        finished.append(error);
    };
    manager->onButtonPress = [this] { ++buttonPresses; };
    manager->onCleaningDue = [this](const ScannerCounter& counter) { cleaningDue.append(counter); };
    manager->onMaintenanceAppFailed = [this](const QString& message) {
        maintenanceFailures.append(message);
    };
    QObject::connect(manager.get(), &ScannerController::phaseChanged, manager.get(),
                     [this] { phases.append(manager->phase()); });
}

bool ScannerFixture::readyWith(const QString& deviceId) {
    manager->start();
    if (!QTest::qWaitFor(
            [&] {
                return std::any_of(manager->scanners().cbegin(), manager->scanners().cend(),
                                   [&](const ScannerDevice& d) { return d.id == deviceId; });
            },
            10000))
        return false;
    manager->select(deviceId);
    return QTest::qWaitFor(
        [&] {
            return manager->selected() && manager->selected()->id == deviceId &&
                   manager->phase().kind == ScannerPhase::Kind::ready;
        },
        10000);
}

bool ScannerFixture::advance(std::chrono::milliseconds by) {
    const int before = readings;
    clock->advance(by);
    return QTest::qWaitFor([&] { return readings > before; }, 10000);
}

} // namespace testing
