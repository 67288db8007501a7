#include "workspace/AutomationHooks.h"

#include "workspace/AppState.h"
#include "workspace/Scheduler.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace AutomationHooks {

void read(AppState& state) {
    if (!qEnvironmentVariableIsSet("PAPERLOOM_IMPORT"))
        return;
    const QStringList paths =
        qEnvironmentVariable("PAPERLOOM_IMPORT").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    state.importFiles(paths);
    if (qEnvironmentVariableIsSet("PAPERLOOM_SELECT_ALL"))
        state.scheduler().schedule(std::chrono::seconds(3), &state,
                                   [&state] { state.selectAll(); });
}

} // namespace AutomationHooks
