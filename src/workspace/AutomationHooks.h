#pragma once

class AppState;

// The environment variables that drive a running application for automated screenshots
// and tests, read once at the end of the state object's start-up:
//   PAPERLOOM_IMPORT      file paths separated by ":", imported at once, in order;
//   PAPERLOOM_SELECT_ALL  (only with PAPERLOOM_IMPORT) selects all pages 3 s later.
// Nothing is reported: unreadable files are passed over by the import.
//
// Thread: main thread.
namespace AutomationHooks {

void read(AppState& state);

} // namespace AutomationHooks
