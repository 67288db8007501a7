#include "workspace/support/FakeScannerController.h"

namespace testing {

void FakeScannerController::start() {
    ++startCalls;
    callbacksSetAtStart = onPageScanned && onScanFinished && onCleaningDue && onButtonPress;
}

void FakeScannerController::setPhase(const ScannerPhase& phase) {
    if (phase_ == phase)
        return;
    phase_ = phase;
    Q_EMIT phaseChanged();
}

} // namespace testing
