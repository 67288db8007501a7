#include "shell/menus/AppCommands.h"

#include "acquisition/phone/ContinuityCameraAnchor.h"
#include "shell/style/Shortcuts.h"
#include "workspace/state/AppState.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/state/ScannerController.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

AppCommands::AppCommands(AppState& state, ShellActions actions, QObject* parent)
    : QObject(parent), state_(state), provided_(std::move(actions)) {
    makeActions();
    makePageActions();
    connect(&state_, &AppState::documentChanged, this, &AppCommands::refreshPages);
    connect(&state_.scanner(), &ScannerController::selectedChanged, this,
            &AppCommands::refreshScanner);
    refresh();
}

QAction* AppCommands::make(Command command, const QString& title, const QKeySequence& shortcut,
                           std::function<void()> run) {
    auto* action = new QAction(title, this);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] {
        if (run)
            run();
    });
    actions_[command] = action;
    return action;
}

void AppCommands::makeActions() {
    AppState& s = state_;
    const ShellActions& p = provided_;
    make(Command::scan, tr("Scan"), shortcuts::scan(), [&s] { s.scanner().scan(); });
    make(Command::scanWithPhone, tr("Scan with iPhone or iPad…"), shortcuts::scanWithPhone(),
         [phone = p.scanWithPhone] {
             if (phone)
                 phone(AppState::PhonePlace::window);
         });
    // Offered only while a phone capture service is plugged in.
    QAction* phone = action(Command::scanWithPhone);
    phone->setVisible(ContinuityCameraAnchor::hasCaptureService());
    connect(&CaptureServiceWatch::shared(), &CaptureServiceWatch::changed, phone,
            [phone] { phone->setVisible(ContinuityCameraAnchor::hasCaptureService()); });
    make(Command::import, tr("Import Images or PDFs…"), shortcuts::import(),
         [&s] { s.importWithPanel(); });
    make(Command::save, tr("Save…"), shortcuts::save(), [&s] { s.setShowExport(true); });
    make(Command::share, tr("Share…"), shortcuts::share(), [&s] { s.share(); });
    make(Command::email, tr("Email as PDF"), shortcuts::email(), [&s] { s.email(); });
    make(Command::print, tr("Print…"), shortcuts::print(), p.printPages);
    make(Command::quit, tr("Quit"), shortcuts::quit(), p.quit);
    make(Command::undo, tr("Undo"), shortcuts::undo(), [&s] { s.document().undo(); });
    make(Command::redo, tr("Redo"), shortcuts::redo(), [&s] { s.document().redo(); });
    make(Command::preferences, tr("Preferences…"), shortcuts::preferences(), p.openPreferences);
    make(Command::scannerScan, tr("Scan"), {}, [&s] { s.scanner().scan(); });
    make(Command::scannerInfo, tr("Scanner Info && Maintenance…"), {},
         [&s] { s.setShowScannerInfo(true); });
    make(Command::maintenanceUtility, tr("Open Maintenance Utility…"), {},
         [&s] { s.scanner().openMaintenanceApp(); });
    make(Command::reconnect, tr("Reconnect Scanner"), {}, [&s] { s.scanner().reconnect(); });
    make(Command::about, tr("About Paperloom"), {}, p.openAbout);
    action(Command::quit)->setMenuRole(QAction::QuitRole);
    action(Command::preferences)->setMenuRole(QAction::PreferencesRole);
    action(Command::about)->setMenuRole(QAction::AboutRole);
}

void AppCommands::makePageActions() {
    AppState& s = state_;
    make(Command::rotateLeft, tr("Rotate Left"), shortcuts::rotateLeft(), [&s] { s.rotate(-1); });
    make(Command::rotateRight, tr("Rotate Right"), shortcuts::rotateRight(), [&s] { s.rotate(1); });
    make(Command::selectAll, tr("Select All Pages"), shortcuts::selectAll(),
         [&s] { s.selectAll(); });
    make(Command::deletePage, tr("Delete Page"), shortcuts::deletePage(),
         [&s] { s.deleteSelected(); });
    make(Command::moveToStart, tr("Move to Start"), {}, [&s] { s.moveToEdge(true); });
    make(Command::moveToEnd, tr("Move to End"), {}, [&s] { s.moveToEdge(false); });
    make(Command::reverse, tr("Reverse Page Order"), {}, [this] { reversePages(); });
    make(Command::combine, tr("Combine Fronts && Backs"), {}, [&s] { s.interleaveDuplex(); });
    make(Command::clearAll, tr("Clear All Pages"), {}, [&s] { s.requestClearAll(); });
}

void AppCommands::install(QMenuBar& menuBar) {
    const auto add = [this](QMenu* menu, std::initializer_list<Command> commands) {
        for (Command command : commands)
            menu->addAction(action(command));
    };
    QMenu* file = menuBar.addMenu(tr("&File"));
    add(file, {Command::scan, Command::scanWithPhone, Command::import});
    file->addSeparator();
    add(file, {Command::save, Command::share, Command::email});
    file->addSeparator();
    add(file, {Command::print});
    file->addSeparator();
    add(file, {Command::quit});

    QMenu* edit = menuBar.addMenu(tr("&Edit"));
    add(edit, {Command::undo, Command::redo});
    edit->addSeparator();
    add(edit, {Command::preferences});

    QMenu* scanner = menuBar.addMenu(tr("&Scanner"));
    add(scanner, {Command::scannerScan, Command::scannerInfo, Command::maintenanceUtility});
    scanner->addSeparator();
    add(scanner, {Command::reconnect});
    // The utility is looked up among the installed applications each time the menu opens.
    connect(scanner, &QMenu::aboutToShow, this, &AppCommands::refreshScanner);

    QMenu* page = menuBar.addMenu(tr("&Page"));
    add(page, {Command::rotateLeft, Command::rotateRight});
    page->addSeparator();
    add(page, {Command::selectAll, Command::deletePage});
    page->addSeparator();
    add(page, {Command::moveToStart, Command::moveToEnd, Command::reverse, Command::combine});
    page->addSeparator();
    add(page, {Command::clearAll});

    QMenu* help = menuBar.addMenu(tr("&Help"));
    add(help, {Command::about});
}

void AppCommands::refresh() {
    refreshPages();
    refreshScanner();
}

void AppCommands::refreshPages() {
    const bool pagesExist = !state_.document().pages().isEmpty();
    for (Command command :
         {Command::save, Command::share, Command::email, Command::print, Command::clearAll})
        action(command)->setEnabled(pagesExist);
    action(Command::undo)->setEnabled(state_.document().canUndo());
    action(Command::redo)->setEnabled(state_.document().canRedo());
}

// The maintenance utility is a lookup among the installed applications: done when the
// scanner changes and when the menu opens, not on every page change.
void AppCommands::refreshScanner() {
    const bool scannerSelected = state_.scanner().selected().has_value();
    action(Command::scannerInfo)->setEnabled(scannerSelected);
    action(Command::reconnect)->setEnabled(scannerSelected);
    action(Command::maintenanceUtility)->setEnabled(state_.scanner().maintenanceApp().has_value());
}

void AppCommands::reversePages() {
    ScanDocument& document = state_.document();
    document.checkpoint();
    QList<ScanPage> pages = document.pages();
    std::reverse(pages.begin(), pages.end());
    document.setPages(std::move(pages));
}
