#include "workspace/output/ShareCommand.h"

#include "engine/output/ExportError.h"
#include "engine/output/Exporter.h"
#include "workspace/background/BackgroundTask.h"
#include "workspace/background/ContextContinuation.h"
#include "workspace/output/OutputFiles.h"
#include "workspace/output/OutputRendering.h"
#include "workspace/services/DesktopServices.h"
#include "workspace/services/ShareMenu.h"
#include "workspace/state/AppState.h"
#include "workspace/state/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QUuid>
#include <QWindow>
#include <QtConcurrent>

#include <sys/stat.h>

namespace {

using OutputRendering::OutputPage;

// A new folder only this user can enter; none when it cannot be made (or, against all
// odds, already exists).
std::optional<QString> makeShareFolder() {
    const QString base = QDir::tempPath(); // "" when the folder it names does not exist
    if (base.isEmpty())
        return std::nullopt;
    const QString folder = base + QStringLiteral("/Paperloom-share-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        return std::nullopt;
    return folder;
}

// The failure's description, or none when the PDF was written to `path`.
std::optional<QString> writeInto(const QString& path, const QList<OutputPage>& rendered,
                                 const QString& title, double quality) {
    if (rendered.isEmpty())
        return texts::nothingRendered();
    QList<RenderedPage> pages;
    for (const OutputPage& page : rendered)
        pages.append(page.page);
    try {
        Exporter::writePDF(pages, path, quality, Exporter::PDFMeta{title, std::nullopt});
    } catch (const ExportError& error) {
        return error.description();
    }
    return std::nullopt;
}

std::optional<QString> writePDF(AppState& state, const QList<OutputPage>& rendered,
                                const QString& name, double quality) {
    const QString fileName = OutputFiles::safeBaseName(name) + QStringLiteral(".pdf");
    const std::optional<QString> folder = makeShareFolder();
    const QString path = folder.value_or(QString()) + QLatin1Char('/') + fileName;
    const std::optional<QString> failure =
        folder ? writeInto(path, rendered, name, quality)
               : std::optional(ExportError::cannotCreate(fileName).description());
    if (failure)
        state.setAlert(AppAlert::make(texts::pdfFailedTitle(), *failure));
    state.setBusy(std::nullopt);
    return failure ? std::nullopt : std::optional(path);
}

void act(AppState& state, int entry, const QString& path) {
    DesktopServices& desktop = *state.outputServices().desktop;
    switch (entry) {
    case 0:
        desktop.composeEmail(path);
        break;
    case 1:
        desktop.openWith(path);
        break;
    case 2:
        desktop.revealFiles({path});
        break;
    case 3:
        desktop.copyFiles({path});
        break;
    default:
        break;
    }
}

void showMenu(AppState& state, const QString& path) {
    QWindow* window = QGuiApplication::focusWindow();
    const std::shared_ptr<ShareMenu> menu = state.outputServices().shareMenu;
    if (!window || !menu)
        return;
    const QPointer<AppState> self(&state);
    menu->show(*window, QPoint(window->width() - 120, 10),
               {texts::shareEmail(), texts::shareOpenWith(), texts::shareShowInFolder(),
                texts::shareCopy()},
               [self, path](int index) {
                   if (self)
                       act(*self, index, path);
               });
}

} // namespace

QFuture<std::optional<QString>> ShareCommand::temporaryPDF(AppState& state, bool selectedOnly,
                                                           bool searchable) {
    const QList<ScanPage> pages = state.pagesForExport(selectedOnly);
    if (pages.isEmpty())
        return QtFuture::makeReadyFuture(std::optional<QString>());
    state.setBusy(texts::preparingPDF());
    const double quality = state.exportOptions().quality;
    auto recognize = state.textRecognition().recognize;
    const QPointer<AppState> self(&state);
    return background::runThenApply(
               [pages, searchable, recognize] {
                   return OutputRendering::render(pages, searchable, {}, recognize);
               },
               [self, pages, quality](const QList<OutputPage>& rendered) {
                   if (!self)
                       return QtFuture::makeReadyFuture(std::optional<QString>());
                   return background::thenOn(self.data(), self->suggestedName(pages),
                                             [self, rendered, quality](const QString& name) {
                                                 return self ? writePDF(*self, rendered, name,
                                                                        quality)
                                                             : std::optional<QString>();
                                             });
               })
        .unwrap();
}

QFuture<void> ShareCommand::share(AppState& state) {
    const QPointer<AppState> self(&state);
    return background::thenOn(&state, temporaryPDF(state, state.hasMultiSelection(), true),
                              [self](const std::optional<QString>& path) {
                                  if (self && path)
                                      showMenu(*self, *path);
                              });
}

QFuture<void> ShareCommand::email(AppState& state) {
    const QPointer<AppState> self(&state);
    return background::thenOn(&state, temporaryPDF(state, state.hasMultiSelection(), true),
                              [self](const std::optional<QString>& path) {
                                  if (self && path)
                                      self->outputServices().desktop->composeEmail(*path);
                              });
}
