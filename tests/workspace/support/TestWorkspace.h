#pragma once

#include "workspace/AppState.h"
#include "workspace/support/FakeScannerController.h"
#include "workspace/support/FakeScheduler.h"

#include <memory>

namespace testing {

// An AppState made with a fake scanner and a fake clock, which the test can reach.
struct TestWorkspace {
    FakeScannerController* scanner = nullptr; // owned by `state`
    FakeScheduler* scheduler = nullptr;       // owned by `state`
    std::unique_ptr<AppState> state;

    explicit TestWorkspace(PageImaging imaging = {});
};

// Removes everything the application keeps in the user's settings store.
void clearUserDefaults();

// Delivers posted events until none is left (bounded), without waiting for timers.
void drainPostedEvents();

} // namespace testing
