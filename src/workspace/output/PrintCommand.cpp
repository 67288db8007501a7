#include "workspace/output/PrintCommand.h"

#include "workspace/background/BackgroundTask.h"
#include "workspace/background/ContextContinuation.h"
#include "workspace/output/OutputRendering.h"
#include "workspace/services/PrintPanel.h"
#include "workspace/state/AppState.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/state/Texts.h"

#include <QPointer>

#include <algorithm>

namespace {

using OutputRendering::OutputPage;

// The 1-based document positions of the output pages that did not render.
QList<int> leftOutPositions(const AppState& state, const QList<ScanPage>& pages,
                            const QList<OutputPage>& rendered) {
    QList<bool> done(pages.size(), false);
    for (const OutputPage& page : rendered)
        done[page.index] = true;
    const QList<ScanPage>& document = state.document().pages();
    QList<int> positions;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (done[i])
            continue;
        const auto at = std::find_if(document.begin(), document.end(),
                                     [&](const ScanPage& page) { return page.id == pages[i].id; });
        positions.append(at == document.end() ? int(i) + 1 : int(at - document.begin()) + 1);
    }
    return positions;
}

QFuture<void> showPanel(AppState& state, const QList<ScanPage>& pages,
                        const QList<OutputPage>& rendered) {
    state.setBusy(std::nullopt);
    if (rendered.isEmpty()) {
        state.setAlert(AppAlert::make(texts::printFailedTitle(), texts::nothingRendered()));
        return QtFuture::makeReadyFuture();
    }
    if (rendered.size() < pages.size())
        state.flash(texts::pagesLeftOut(leftOutPositions(state, pages, rendered)));
    QList<RenderedPage> sheets;
    for (const OutputPage& page : rendered)
        sheets.append(page.page);
    const QPointer<AppState> self(&state);
    return background::thenOn(
        &state, state.suggestedName(pages), [self, sheets](const QString& title) {
            if (!self)
                return;
            if (const std::shared_ptr<PrintPanel> panel = self->outputServices().printPanel)
                panel->show(sheets, title);
        });
}

} // namespace

QFuture<void> PrintCommand::start(AppState& state) {
    const QList<ScanPage> pages = state.pagesForExport(state.hasMultiSelection());
    if (pages.isEmpty())
        return QtFuture::makeReadyFuture();
    state.setBusy(texts::preparingToPrint());
    const QPointer<AppState> self(&state);
    return background::runThenApply(
               [pages] { return OutputRendering::render(pages, false, {}, {}); },
               [self, pages](const QList<OutputPage>& rendered) {
                   return self ? showPanel(*self, pages, rendered) : QtFuture::makeReadyFuture();
               })
        .unwrap();
}
