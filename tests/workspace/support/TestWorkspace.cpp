#include "workspace/support/TestWorkspace.h"

#include <QCoreApplication>
#include <QSettings>

namespace testing {

TextRecognition quietRecognition() {
    return TextRecognition{[](const QImage&) { return QList<OCRLine>(); }, [] {}};
}

Sleeper noSleep() {
    return [](std::chrono::milliseconds) {};
}

TestWorkspace::TestWorkspace(PageImaging imaging, TextRecognition recognition, Sleeper sleeper) {
    auto fakeScanner = std::make_unique<FakeScannerController>();
    auto fakeScheduler = std::make_unique<FakeScheduler>();
    scanner = fakeScanner.get();
    scheduler = fakeScheduler.get();
    state = std::make_unique<AppState>(
        AppState::Dependencies{std::move(fakeScanner), std::move(fakeScheduler), std::move(imaging),
                               std::move(recognition), std::move(sleeper)});
}

void clearUserDefaults() {
    QSettings defaults(QStringLiteral("Paperloom"), QStringLiteral("Paperloom"));
    defaults.clear();
    defaults.sync();
}

void drainPostedEvents() {
    for (int round = 0; round < 50; ++round)
        QCoreApplication::sendPostedEvents();
}

} // namespace testing
