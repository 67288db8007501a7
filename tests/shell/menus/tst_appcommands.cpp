/*
 * Tests the application's menu commands from the outside: which menus and items exist, when an
 * action is visible or enabled, and what triggering it does. A test builds a Fixture, looks up
 * actions by Command value, changes the workspace state and reads the same actions again. Effects
 * show up in three places: the values recorded by the ShellActions callbacks, the call counts of
 * the test scanner, and flags on AppState. The phone capture service is set through a static call
 * and so outlives a fixture, which is why a test that plugs one in also takes it out.
 */
#include "acquisition/phone/ContinuityCameraAnchor.h"
#include "common/TestRegistry.h"
#include "common/TestSupport.h"
#include "shell/menus/AppCommands.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/support/PageFixtures.h"
#include "workspace/support/TestWorkspace.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using Command = AppCommands::Command;
// QTest data columns travel through QVariant, so the enum has to be a known metatype for addColumn
// and QFETCH to carry it.
Q_DECLARE_METATYPE(Command)

namespace {

// Members are destroyed in reverse order, so commands goes first and the workspace whose state it
// was given goes last. Keep that order when adding members.
struct Fixture {
    testing::TestWorkspace workspace;
    int prints = 0;
    QList<AppState::PhonePlace> phones;
    std::unique_ptr<AppCommands> commands;

    Fixture() {
        ShellActions actions;
        // The callbacks capture this, so a fixture has to stay at the address where it was built.
        actions.printPages = [this] { ++prints; };
        actions.scanWithPhone = [this](AppState::PhonePlace place) { phones.append(place); };
        commands = std::make_unique<AppCommands>(*workspace.state, actions);
    }
    AppState& state() { return *workspace.state; }
    QAction* operator[](Command command) const { return commands->action(command); }
};

// "Title [shortcut] (disabled)" for each item of `menu`, "-" for separators.
QStringList describe(const QMenu& menu) {
    QStringList items;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            items.append(QStringLiteral("-"));
            continue;
        }
        // The text keeps its mnemonic marks, so a literal ampersand reads as && in the expected
        // lists.
        QString item = action->text();
        // toString() defaults to the portable form, which gives "Ctrl+R" whatever the platform's
        // own notation is. An item without a shortcut stays as its bare text.
        if (!action->shortcut().isEmpty())
            item += QStringLiteral(" [") + action->shortcut().toString() + QLatin1Char(']');
        items.append(item);
    }
    return items;
}

using testing::strings;

} // namespace

class TestAppCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init() before each test function and again for each data row, so settings stored
    // by one run don't reach the next.
    void init() { testing::clearUserDefaults(); }

    // "Scan with iPhone or iPad…" is offered only while a phone capture service is
    // plugged in; hidden, its shortcut does nothing either.
    void phoneCommandNeedsACaptureService() {
        Fixture f;
        QVERIFY(!f[Command::scanWithPhone]->isVisible());
        // The fixture already exists here, so the action has to follow the service as it comes and
        // goes. Reading it once at construction would not pass.
        ContinuityCameraAnchor::setCaptureService([](QMenu&, ContinuityCameraAnchor&) {});
        QVERIFY(f[Command::scanWithPhone]->isVisible());
        QVERIFY(f[Command::scanWithPhone]->isEnabled());
        // An empty function unplugs the service. Left in place, it would still be set for the
        // tests that run after this one.
        ContinuityCameraAnchor::setCaptureService({});
        QVERIFY(!f[Command::scanWithPhone]->isVisible());
    }

    void menusHoldTheCommandsInOrder() {
        Fixture f;
        QMenuBar bar;
        f.commands->install(bar);
        QStringList titles;
        for (const QAction* menu : bar.actions())
            titles.append(menu->text());
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of macro arguments.
        QCOMPARE(titles, (strings({"&File", "&Edit", "&Scanner", "&Page", "&Help"})));
        const auto menu = [&](int i) { return describe(*bar.actions()[i]->menu()); };
        QCOMPARE(menu(0), (strings({"Scan [Ctrl+R]", "Scan with iPhone or iPad… [Ctrl+Shift+R]",
                                    "Import Images or PDFs… [Ctrl+O]", "-", "Save… [Ctrl+S]",
                                    "Share… [Ctrl+Shift+S]", "Email as PDF [Ctrl+Shift+E]", "-",
                                    "Print… [Ctrl+P]", "-", "Quit [Ctrl+Q]"})));
        QCOMPARE(menu(1),
                 (strings({"Undo [Ctrl+Z]", "Redo [Ctrl+Shift+Z]", "-", "Preferences… [Ctrl+,]"})));
        QCOMPARE(menu(2), (strings({"Scan", "Scanner Info && Maintenance…",
                                    "Open Maintenance Utility…", "-", "Reconnect Scanner"})));
        // Brackets are both wrapper and key here: "Rotate Left [Ctrl+[]" is the shortcut Ctrl+[
        // inside the pair that describe() adds.
        QCOMPARE(menu(3), (strings({"Rotate Left [Ctrl+[]", "Rotate Right [Ctrl+]]", "-",
                                    "Select All Pages [Ctrl+Alt+A]", "Delete Page [Ctrl+Backspace]",
                                    "-", "Move to Start", "Move to End", "Reverse Page Order",
                                    "Combine Fronts && Backs", "-", "Clear All Pages"})));
        QCOMPARE(menu(4), strings({"About Paperloom"}));
    }

    // withoutPages is compared twice, before pages are added and after they are cleared, so a row
    // also checks that the action goes back to its first state.
    void enablingFollowsThePages_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("withoutPages");
        QTest::addColumn<bool>("withPages");
        const auto row = [](const char* name, Command c, bool without, bool with) {
            QTest::newRow(name) << c << without << with;
        };
        // These five need something to write out or clear, so they are off in an empty document
        // and on once it has pages.
        row("save", Command::save, false, true);
        row("share", Command::share, false, true);
        row("email", Command::email, false, true);
        row("print", Command::print, false, true);
        row("clear all", Command::clearAll, false, true);
        // From here on the commands stay enabled in an empty document too, including those that
        // act on pages, such as rotate and reverse.
        row("scan", Command::scan, true, true);
        row("scanner scan", Command::scannerScan, true, true);
        row("import", Command::import, true, true);
        row("phone", Command::scanWithPhone, true, true);
        row("rotate", Command::rotateLeft, true, true);
        row("delete", Command::deletePage, true, true);
        row("move to start", Command::moveToStart, true, true);
        row("reverse", Command::reverse, true, true);
        row("combine", Command::combine, true, true);
        row("select all", Command::selectAll, true, true);
    }
    void enablingFollowsThePages() {
        QFETCH(Command, command);
        QFETCH(bool, withoutPages);
        QFETCH(bool, withPages);
        // The phone command is there at all only with a capture service.
        struct Service {
            Service() {
                ContinuityCameraAnchor::setCaptureService([](QMenu&, ContinuityCameraAnchor&) {});
            }
            // A failed QCOMPARE returns from the test function at once. Unplugging in a destructor
            // still happens then, so the service can't leak into the next row.
            ~Service() { ContinuityCameraAnchor::setCaptureService({}); }
        } service;
        Fixture f;
        QCOMPARE(f[command]->isEnabled(), withoutPages);
        testing::addPages(f.state(), 2);
        QCOMPARE(f[command]->isEnabled(), withPages);
        // This goes straight to the state. The clearAll command would raise confirmClear for
        // unsaved pages, as commandsReachTheirActions shows.
        f.state().clearAll();
        QCOMPARE(f[command]->isEnabled(), withoutPages);
    }

    void undoAndRedoFollowTheHistory() {
        Fixture f;
        const QList<QUuid> ids = testing::addPages(f.state(), 3);
        // Adding the pages through the helper leaves no undo step, so the rotation below is the
        // first entry in the history.
        QVERIFY(!f[Command::undo]->isEnabled());
        QVERIFY(!f[Command::redo]->isEnabled());
        f.state().setSelection({ids[0]});
        // One rotation makes a history of one step, so the two actions swap: after it undo is on,
        // after undo only redo is on, and after redo undo is on again.
        f[Command::rotateLeft]->trigger();
        QVERIFY(f[Command::undo]->isEnabled());
        f[Command::undo]->trigger();
        QVERIFY(!f[Command::undo]->isEnabled());
        QVERIFY(f[Command::redo]->isEnabled());
        f[Command::redo]->trigger();
        QVERIFY(f[Command::undo]->isEnabled());
        QVERIFY(!f[Command::redo]->isEnabled());
    }

    void reverseOfNothingIsStillAnUndoStep() {
        Fixture f;
        // No pages are added first. The command still records a step, so undo becomes enabled
        // although the document stays empty.
        f[Command::reverse]->trigger();
        QVERIFY(f.state().document().pages().isEmpty());
        QVERIFY(f[Command::undo]->isEnabled());
    }

    void reverseAndMovesReorderInOneStep_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("order");
        // Numbers are the pages' original positions, counted from 1. Reverse takes the whole
        // document, so it reorders with nothing selected.
        QTest::newRow("reverse") << Command::reverse << "sel=-"
                                 << "5 4 3 2 1";
        // The chosen pages keep their order among themselves: 3 and 5 go to the front as 3 5, and
        // the rest follow as 1 2 4.
        QTest::newRow("to start") << Command::moveToStart << "sel=3 5"
                                  << "3 5 1 2 4";
        QTest::newRow("to end") << Command::moveToEnd << "sel=3 5"
                                << "1 2 4 3 5";
        QTest::newRow("to start, nothing chosen") << Command::moveToStart << "sel=-"
                                                  << "";
        // Pages 1 and 2 are selected, but with page 2 in the editor the move takes that page
        // alone: 1 stays in front and 2 goes last.
        QTest::newRow("editor page only") << Command::moveToEnd << "sel=1 2|edit=2"
                                          << "1 3 4 5 2";
    }
    void reverseAndMovesReorderInOneStep() {
        QFETCH(Command, command);
        QFETCH(QString, setup);
        QFETCH(QString, order);
        Fixture f;
        const QList<QUuid> ids = testing::addPages(f.state(), 5);
        testing::arrange(f.state(), ids, setup);
        // Taken before the trigger, so that verifyReorder has the earlier pages to compare with.
        const QList<testing::PageRecord> before = testing::records(f.state());
        f[command]->trigger();
        testing::verifyReorder(f.state(), ids, before, order);
    }

    void scannerCommandsNeedASelectedScanner() {
        Fixture f;
        QVERIFY(!f[Command::scannerInfo]->isEnabled());
        QVERIFY(!f[Command::reconnect]->isEnabled());
        QVERIFY(!f[Command::maintenanceUtility]->isEnabled());
        // The path is set before the scanner is selected, so both are in place when the three
        // actions are checked again.
        f.workspace.scanner->maintenanceAppPath =
            QStringLiteral("/usr/share/applications/x.desktop");
        f.workspace.scanner->setSelected(
            ScannerDevice{QStringLiteral("test:0"), QStringLiteral("Test"), {}, {}, {}, {}});
        QVERIFY(f[Command::scannerInfo]->isEnabled());
        QVERIFY(f[Command::reconnect]->isEnabled());
        QVERIFY(f[Command::maintenanceUtility]->isEnabled());

        // The File menu and the Scanner menu have separate scan actions. Both end in the same
        // scanner call, hence a count of 2.
        f[Command::scan]->trigger();
        f[Command::scannerScan]->trigger();
        QCOMPARE(f.workspace.scanner->scanCalls, 2);
        f[Command::reconnect]->trigger();
        QCOMPARE(f.workspace.scanner->reconnectCalls, 1);
        f[Command::maintenanceUtility]->trigger();
        QCOMPARE(f.workspace.scanner->openMaintenanceAppCalls, 1);
        f[Command::scannerInfo]->trigger();
        QVERIFY(f.state().showScannerInfo());
    }

    void commandsReachTheirActions() {
        Fixture f;
        testing::addPages(f.state(), 1);
        f[Command::print]->trigger();
        QCOMPARE(f.prints, 1);
        f[Command::scanWithPhone]->trigger();
        QCOMPARE(f.phones, QList<AppState::PhonePlace>{AppState::PhonePlace::window});
        // Saving and clearing don't go through the ShellActions callbacks. They raise flags on the
        // state, which is what the test reads.
        f[Command::save]->trigger();
        QVERIFY(f.state().showExport());
        f[Command::clearAll]->trigger();
        QVERIFY(f.state().confirmClear()); // the page was never saved
    }
};

PAPERLOOM_TEST(TestAppCommands)
#include "tst_appcommands.moc"
