// The scanner information popover on a fake controller: what it shows of the scanner and
// its counters, what its buttons and picker ask of the controller, and when it is open.
#include "common/TestRegistry.h"
#include "shell/sidebar/ScannerInfoPopover.h"
#include "shell/sidebar/ScannerInfoView.h"
#include "shell/sidebar/ScannerSection.h"
#include "shell/sidebar/ScannerSidebar.h"
#include "shell/sidebar/SidebarSection.h"
#include "workspace/support/TestWorkspace.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The empty fields include the serial number, so a test that selects this scanner still expects
// the dash for it while the connection reads USB.
const ScannerDevice usb{QStringLiteral("canon:1"), QStringLiteral("Canon LiDE"), {}, {}, {},
                        QStringLiteral("USB")};
const ScannerDevice unnamed{QStringLiteral("net:2"),  QString(), {}, {}, {},
                            QStringLiteral("Network")};
const QString dash = QStringLiteral("\u2014");

QStringList pickerTexts(const QComboBox& picker) {
    QStringList texts;
    for (int row = 0; row < picker.count(); ++row)
        texts.append(picker.itemText(row));
    return texts;
}

// Asks isHidden() rather than isVisible() because the view tests here never show their view:
// isVisible() is false for every child of an unshown parent, while isHidden() is true only for a
// child that was hidden itself.
bool shown(const QWidget* widget) {
    return !widget->isHidden();
}

// Sets the default locale for as long as it lives.
struct DefaultLocale {
    // The member saved is initialized before this body runs, and a default-constructed QLocale is
    // a copy of the current default, so it holds the old locale by the time the new one is set.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    // A failed QCOMPARE returns from the test early; restoring in the destructor keeps the row's
    // locale from leaking into later tests even then.
    ~DefaultLocale() { QLocale::setDefault(saved); }
    QLocale saved;
};

} // namespace

// Apart from the placement test, each test builds its own TestWorkspace, changes the fake
// controller through w.scanner and reads the widgets straight afterwards. The view must therefore
// follow the controller at once; an update queued for the event loop would come too late for these
// checks.
class TestScannerInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this before every test function and every data row, so nothing stored by one
    // reaches the next.
    void init() { testing::clearUserDefaults(); }

    void withoutScannerShowsPlaceholders() {
        testing::TestWorkspace w;
        ScannerInfoView view(*w.state);
        QCOMPARE(view.width(), 400);
        QCOMPARE(view.scannerSection()->title(), QStringLiteral("Scanner"));
        QCOMPARE(view.serialLabel()->text(), dash);
        QCOMPARE(view.connectionLabel()->text(), dash);
        QCOMPARE(view.totalLabel()->text(), QStringLiteral("0"));
        QCOMPARE(view.sinceCleaningLabel()->text(), QStringLiteral("0"));
        QVERIFY(!shown(view.lastCleanedLabel()));
        QVERIFY(!shown(view.utilityButton()));
        QVERIFY(shown(view.noUtilityLabel()));
        QCOMPARE(view.noUtilityLabel()->text(),
                 QStringLiteral("No maintenance utility from this scanner's maker is installed."));
        QCOMPARE(view.counterSection()->footer()->text(),
                 QStringLiteral("Counts pages scanned with Paperloom. The scanner's own lifetime "
                                "counters are in the maker's utility."));
        // With nothing selected, the buttons change nothing.
        view.markCleanedButton()->click();
        QCOMPARE(w.scanner->counter(), ScannerCounter());
    }

    void scannerNameAndConnection() {
        testing::TestWorkspace w;
        ScannerInfoView view(*w.state);
        w.scanner->setScanners({usb, unnamed});
        w.scanner->setSelected(usb);
        QCOMPARE(view.scannerSection()->title(), QStringLiteral("Canon LiDE"));
        QCOMPARE(view.serialLabel()->text(), dash);
        QCOMPARE(view.connectionLabel()->text(), QStringLiteral("USB"));
        w.scanner->setSelected(unnamed);
        QCOMPARE(view.scannerSection()->title(), QStringLiteral("Scanner"));
        QCOMPARE(view.connectionLabel()->text(), QStringLiteral("Network"));
    }

    void numbersAndDatesInTheLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<QString>("date");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "12,345"
                                 << "Every 1,000 pages"
                                 << "Jan 5, 2025";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "12.345"
                                << "Every 1.000 pages"
                                << "5. Jan. 2025";
        // The C locale leaves out grouping unless asked; the counters ask.
        QTest::newRow("C") << QLocale::c() << "12,345"
                           << "Every 1,000 pages"
                           << "5 Jan 2025";
    }
    void numbersAndDatesInTheLocale() {
        QFETCH(QLocale, locale);
        QFETCH(QString, count);
        QFETCH(QString, reminder);
        QFETCH(QString, date);
        QCOMPARE(ScannerInfoView::countText(12345, locale), count);
        QCOMPARE(ScannerInfoView::reminderText(1000, locale), reminder);
        QCOMPARE(ScannerInfoView::reminderText(0, locale), QStringLiteral("Off"));
        QCOMPARE(ScannerInfoView::dateText(QDate(2025, 1, 5), locale), date);

        // Declared before the workspace and the view, so the view formats its texts under the
        // row's locale and is destroyed before the old default returns.
        const DefaultLocale user(locale);
        testing::TestWorkspace w;
        ScannerInfoView view(*w.state);
        w.scanner->setScanners({usb});
        w.scanner->setSelected(usb);
        // The fields are the total, the pages since cleaning, the last cleaning date and the
        // reminder interval. Both counts are equal so that one expected text serves both labels.
        w.scanner->setCounter({12345, 12345, std::nullopt, 0});
        QCOMPARE(view.totalLabel()->text(), count);
        QCOMPARE(view.sinceCleaningLabel()->text(), count);
        const QStringList choices = pickerTexts(*view.reminderPicker());
        QCOMPARE(choices.size(), 6);
        QCOMPARE(choices.front(), QStringLiteral("Off"));
        QCOMPARE(choices[1], QStringLiteral("Every 250 pages"));
        QCOMPARE(choices[3], reminder);
    }

    void markAsCleanedResetsTheCountAndShowsToday() {
        testing::TestWorkspace w;
        ScannerInfoView view(*w.state);
        w.scanner->setScanners({usb});
        w.scanner->setSelected(usb);
        w.scanner->setCounter({40, 40, std::nullopt, 0});
        QVERIFY(!shown(view.lastCleanedLabel()));
        QCOMPARE(view.markCleanedButton()->text(), QStringLiteral("Mark as Cleaned"));
        view.markCleanedButton()->click();
        QCOMPARE(w.scanner->markCleanedCalls, 1);
        QCOMPARE(w.scanner->counter().total, 40);
        QCOMPARE(view.totalLabel()->text(), QStringLiteral("40"));
        QCOMPARE(view.sinceCleaningLabel()->text(), QStringLiteral("0"));
        QVERIFY(shown(view.lastCleanedLabel()));
        QCOMPARE(view.lastCleanedLabel()->text(), ScannerInfoView::dateText(QDate::currentDate()));
    }

    void reminderPickerAsksTheController() {
        testing::TestWorkspace w;
        ScannerInfoView view(*w.state);
        w.scanner->setScanners({usb});
        w.scanner->setSelected(usb);
        QComboBox& picker = *view.reminderPicker();
        QCOMPARE(picker.currentText(), QStringLiteral("Off"));
        // QComboBox emits activated only for a choice by the user, not for setCurrentIndex(), so
        // the test emits it itself. The signal alone does not move the current row, so the new
        // text checked below comes from the view's reaction to it.
        Q_EMIT picker.activated(picker.findData(500));
        QCOMPARE(w.scanner->reminderCalls, QList<int>{500});
        QCOMPARE(w.scanner->counter().reminderInterval, 500);
        QCOMPARE(picker.currentText(), QStringLiteral("Every 500 pages"));
        Q_EMIT picker.activated(0);
        QCOMPARE(w.scanner->reminderCalls, (QList<int>{500, 0}));
        QCOMPARE(picker.currentText(), QStringLiteral("Off"));
        // An interval that is none of the choices leaves the picker without a row.
        w.scanner->setCounter({0, 0, std::nullopt, 300});
        QCOMPARE(picker.currentIndex(), -1);
    }

    void utilityButtonNamesTheUtilityAndClosesFirst() {
        QTemporaryDir folder;
        const QString entry = folder.filePath(QStringLiteral("org.maker.scan-utility.desktop"));
        QSaveFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The second group has a Name of its own. The button must use the one under [Desktop
        // Entry], so the label expected below is Maker Scan Utility and not Other.
        file.write("[Desktop Entry]\nType=Application\nName=Maker Scan Utility\nExec=true\n"
                   "[Desktop Action Other]\nName=Other\n");
        // QSaveFile writes to a temporary file and puts it at the entry's path only on commit;
        // before that the view would find nothing to read.
        QVERIFY(file.commit());

        testing::TestWorkspace w;
        ScannerInfoView view(*w.state);
        w.scanner->setScanners({usb});
        w.scanner->setSelected(usb);
        // No file of this name exists in the folder, so the name has to come from the path itself:
        // Scanner Utility.desktop without its suffix gives Scanner Utility.
        w.scanner->maintenanceAppPath = folder.filePath(QStringLiteral("Scanner Utility.desktop"));
        // The path is a plain field of the fake and announces no change, so the view has to be
        // told to look again.
        view.refresh();
        QVERIFY(shown(view.utilityButton()));
        QVERIFY(!shown(view.noUtilityLabel()));
        QCOMPARE(view.utilityButton()->text(), QStringLiteral("Open Scanner Utility\u2026"));
        w.scanner->maintenanceAppPath = entry;
        view.refresh();
        QCOMPARE(view.utilityButton()->text(), QStringLiteral("Open Maker Scan Utility\u2026"));

        w.state->setShowScannerInfo(true);
        // Starts at -1 to tell a flag that never changed from one that was cleared before any
        // launch, which leaves 0.
        int launchesWhenClosed = -1;
        // Connected after the flag was set, so the lambda runs for the closing only and records
        // how many launches there had been at that moment. 0 here and 1 after the click prove the
        // order: close, then launch.
        connect(w.state.get(), &AppState::showScannerInfoChanged, this,
                [&] { launchesWhenClosed = w.scanner->openMaintenanceAppCalls; });
        view.utilityButton()->click();
        QVERIFY(!w.state->showScannerInfo());
        QCOMPARE(launchesWhenClosed, 0);
        QCOMPARE(w.scanner->openMaintenanceAppCalls, 1);
    }

    void popoverIsOpenWhileTheFlagIsSetAndAScannerSelected() {
        testing::TestWorkspace w;
        ScannerSidebar sidebar(*w.state);
        sidebar.resize(290, 800);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        ScannerSection& section = *sidebar.scannerSection();
        // No scanner: no link, so the flag opens nothing.
        w.state->setShowScannerInfo(true);
        // The section may not have made its popover yet, so null counts as closed too.
        QVERIFY(!section.popover() || !section.popover()->isVisible());
        w.state->setShowScannerInfo(false);

        w.scanner->setScanners({usb});
        w.scanner->setSelected(usb);
        section.infoButton()->click();
        QVERIFY(w.state->showScannerInfo());
        QVERIFY(section.popover() && section.popover()->isVisible());
        QCOMPARE(section.popover()->view()->scannerSection()->title(),
                 QStringLiteral("Canon LiDE"));
        // Closed by the user (a click outside or Escape): the flag goes back.
        section.popover()->hide();
        QVERIFY(!w.state->showScannerInfo());
        // Opened by the menu command, closed by the scanner going away.
        w.state->setShowScannerInfo(true);
        QVERIFY(section.popover()->isVisible());
        w.scanner->setSelected(std::nullopt);
        QVERIFY(!section.popover()->isVisible());
        QVERIFY(!w.state->showScannerInfo());
    }

    void popoverSitsBesideItsAnchorOnTheScreen_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("keepBelow");
        QTest::addColumn<QPoint>("corner");
        // Stands for no upper limit, since no y is smaller than INT_MIN.
        const int none = INT_MIN;
        // The anchor spans x 20 to 220 and the gap is 6, so the popover starts at 226. Vertically
        // it is centred: QRect::center() of y 300 and height 20 is 309, and less half of 400 that
        // gives 109.
        QTest::newRow("trailing side, level")
            << QRect(20, 300, 200, 20) << int(Qt::LeftToRight) << none << QPoint(226, 109);
        QTest::newRow("right to left") << QRect(1300, 300, 200, 20) << int(Qt::RightToLeft) << none
                                       << QPoint(1300 - 6 - 400, 109);
        QTest::newRow("near the top")
            << QRect(20, 10, 200, 20) << int(Qt::LeftToRight) << none << QPoint(226, 0);
        // A window at the top of the screen: its menu bar stays in sight.
        QTest::newRow("under the menu bar")
            << QRect(20, 60, 200, 20) << int(Qt::LeftToRight) << 30 << QPoint(226, 30);
        // Starting at 700, a height of 400 would end at 1100, past the screen's 1000, so the limit
        // is dropped and the popover starts at 0.
        QTest::newRow("too tall to stay under the menu bar")
            << QRect(20, 60, 200, 20) << int(Qt::LeftToRight) << 700 << QPoint(226, 0);
        // No room on the trailing side: the leading side, never over the anchor.
        QTest::newRow("no room after")
            << QRect(1400, 900, 190, 20) << int(Qt::LeftToRight) << none << QPoint(994, 600);
        QTest::newRow("no room before, right to left")
            << QRect(10, 300, 190, 20) << int(Qt::RightToLeft) << none << QPoint(206, 109);
        // An anchor as wide as the screen leaves no free side. Staying on the screen wins over
        // keeping clear of the anchor: 1600 - 400 = 1200.
        QTest::newRow("no room either side")
            << QRect(0, 300, 1600, 20) << int(Qt::LeftToRight) << none << QPoint(1200, 109);
    }
    void popoverSitsBesideItsAnchorOnTheScreen() {
        QFETCH(QRect, anchor);
        QFETCH(int, direction);
        QFETCH(int, keepBelow);
        QFETCH(QPoint, corner);
        QCOMPARE(ScannerInfoPopover::placement(anchor, QSize(400, 400), QRect(0, 0, 1600, 1000),
                                               Qt::LayoutDirection(direction), keepBelow),
                 corner);
    }
};

PAPERLOOM_TEST(TestScannerInfo)
#include "tst_scannerinfo.moc"
