// The scanner column on a fake controller: device picker, sections, settings bound to the
// workspace, profiles and the scanner-maker options.
#include "common/TestRegistry.h"
#include "common/TestSupport.h"
#include "shell/sidebar/DevicePicker.h"
#include "shell/sidebar/ProfileSection.h"
#include "shell/sidebar/SaveProfileDialog.h"
#include "shell/sidebar/ScanSettingsSection.h"
#include "shell/sidebar/ScannerSection.h"
#include "shell/sidebar/ScannerSidebar.h"
#include "shell/sidebar/SettingsEdit.h"
#include "shell/sidebar/SmartProcessingSection.h"
#include "shell/sidebar/VendorOptionRow.h"
#include "shell/sidebar/VendorOptionsSection.h"
#include "workspace/support/TestWorkspace.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTest>

namespace {

const ScannerDevice usb{QStringLiteral("canon:1"), QStringLiteral("Canon LiDE"), {}, {}, {},
                        QStringLiteral("USB")};
const ScannerDevice unnamed{QStringLiteral("net:2"),  QString(), {}, {}, {},
                            QStringLiteral("Network")};

// Opens the same store as the workspace under test, separately from AppState, so a test sees what
// was really written and not what the state holds in memory.
QSettings userDefaults() {
    return QSettings(QStringLiteral("Paperloom"), QStringLiteral("Paperloom"));
}

std::optional<ScanSettings> storedSettings() {
    return decodeJson<ScanSettings>(
        userDefaults().value(QStringLiteral("Paperloom.settings")).toByteArray());
}

QStringList menuTitles(const QMenu& menu) {
    QStringList titles;
    for (const QAction* action : menu.actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

// Matches the text as the action holds it, with an ampersand doubled, so a plain profile name has
// to go through sidebarStyle::literalTitle() first. Returns null if nothing matches.
QAction* menuItem(const QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// One option of each kind: choices, a range and a toggle. The tests address the rows by position,
// 0 for mode, 1 for gamma and 2 for lamp, so the order matters. The values they set, 1, 2.5 and 1,
// differ from the numbers given last here: 0, 2 and 0.
QList<VendorOption> makerOptions() {
    return {{QStringLiteral("mode"), QStringLiteral("Mode"),
             QList<VendorOption::Choice>{{0, QStringLiteral("Fast")}, {1, QStringLiteral("Fine")}},
             0},
            {QStringLiteral("gamma"), QStringLiteral("Gamma"), VendorOption::Range{1, 3, 0.1}, 2},
            {QStringLiteral("lamp"), QStringLiteral("Lamp off"), VendorOption::Toggle{}, 0}};
}

// Every field away from its default, so a lost field shows.
ScanSettings unusualSettings() {
    // scannerButtonStartsScan is not set because applying a profile leaves that choice alone, and
    // the maker values are added by the test through an option row.
    ScanSettings s;
    s.source = ScanSource::flatbed;
    s.resolution = 400;
    s.colorMode = ColorMode::blackWhite;
    s.paperSize = PaperSize::legal;
    s.duplex = true;
    s.autoCrop = false;
    s.enhance = EnhanceMode::photo;
    s.removeBlankPages = false;
    s.autoOCR = false;
    s.continuousFeed = true;
    return s;
}

// A sidebar on its own workspace. The sidebar is built on *w.state, so w has to stay the first
// member: members are constructed in order of declaration and destroyed in reverse, which keeps
// the state alive for as long as the sidebar.
struct Sidebar {
    testing::TestWorkspace w;
    ScannerSidebar sidebar{*w.state};

    ProfileSection& profiles() { return *sidebar.profileSection(); }
    ScanSettingsSection& settings() { return *sidebar.settingsSection(); }
    VendorOptionsSection& options() { return *sidebar.vendorOptionsSection(); }

    // Saves the current settings as a user would, through the name dialog. askForName() returns
    // with the dialog still open, so the helper can fill it in and click Save.
    void saveProfileNamed(const QString& name) {
        profiles().askForName();
        SaveProfileDialog* dialog = profiles().saveDialog();
        QVERIFY(dialog);
        dialog->nameField()->setText(name);
        dialog->saveButton()->click();
    }
};

} // namespace

// The tests drive the sidebar from both ends: they change the fake controller or the state and
// read the widgets, or they work the widgets and read the state, the fake's call records and the
// stored settings. Outside the layout test, checks follow a change directly, so the sections have
// to update within the same call.
class TestScannerSidebar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and data row. Without it, the settings, profiles and
    // disclosure state stored by one test would be the starting point of the next.
    void init() { testing::clearUserDefaults(); }

    // At the sidebar column's narrowest width, with and without room for every section, no
    // control reaches past the visible part of the sidebar.
    void fitsTheNarrowestColumn_data() {
        QTest::addColumn<int>("height");
        QTest::newRow("tall") << 900;
        // Too low for all sections, so the view scrolls and a vertical scroll bar may take part of
        // the 260 pixels.
        QTest::newRow("scrolling") << 420;
    }
    void fitsTheNarrowestColumn() {
        QFETCH(int, height);
        Sidebar f;
        f.sidebar.resize(260, height);
        f.sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.sidebar));
        const auto* scroll = f.sidebar.findChild<QScrollArea*>(QStringLiteral("sidebarScroll"));
        const QWidget* viewport = scroll->viewport();
        // The layout settles through posted events, so this waits for the content to fit before
        // measuring; the geometry read below could otherwise be that of an earlier pass.
        QTRY_VERIFY(scroll->widget()->width() <= viewport->width());
        for (const QWidget* control : scroll->widget()->findChildren<QWidget*>()) {
            // isVisibleTo() asks about hiding, not about scrolling: rows below the visible part
            // are still measured, while hidden rows and widgets with no width are left out.
            if (!control->isVisibleTo(&f.sidebar) || control->width() == 0)
                continue;
            // Nested controls have positions relative to their own parents, so all are mapped to
            // the viewport first. QRect::right() is left plus width minus one: a control 240 wide
            // at 0 in a viewport 240 wide ends at 239 and just passes.
            const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
            QVERIFY2(shown.right() < viewport->width(),
                     qPrintable(QStringLiteral("%1 %2 ends at %3 of %4")
                                    .arg(QString::fromLatin1(control->metaObject()->className()),
                                         control->objectName())
                                    .arg(shown.right())
                                    .arg(viewport->width())));
            // Nor does it overlap its neighbours or get squeezed below the width its title needs.
            QVERIFY2(control->parentWidget()->rect().contains(control->geometry()),
                     qPrintable(QStringLiteral("%1 %2 outside its parent")
                                    .arg(QString::fromLatin1(control->metaObject()->className()),
                                         control->objectName())));
            for (const QWidget* sibling : control->parentWidget()->findChildren<QWidget*>(
                     QString(), Qt::FindDirectChildrenOnly)) {
                if (sibling != control && sibling->isVisibleTo(&f.sidebar))
                    QVERIFY2(!sibling->geometry().intersects(control->geometry()),
                             qPrintable(control->objectName() + QLatin1Char('/') +
                                        sibling->objectName()));
            }
            if (qobject_cast<const QAbstractButton*>(control) ||
                qobject_cast<const QComboBox*>(control)) {
                // An explicit minimum width replaces the size hint, as it does in Qt's layouts, so
                // a control that is allowed to be narrow is held to its own minimum. With a hint
                // of 90 and a minimum of 44 it needs 44; with no minimum set it needs 90.
                const int needs = control->minimumWidth() > 0 ? control->minimumWidth()
                                                              : control->minimumSizeHint().width();
                QVERIFY2(
                    control->width() >= needs,
                    qPrintable(QStringLiteral("%1 %2: %3 of %4")
                                   .arg(QString::fromLatin1(control->metaObject()->className()),
                                        control->objectName())
                                   .arg(control->width())
                                   .arg(needs)));
            }
        }
    }

    void sectionsInOrder() {
        Sidebar s;
        QStringList titles;
        // findChildren() walks the object tree, not the screen, and also returns hidden widgets.
        // Scanner Options is therefore listed although no scanner offers options here.
        for (SidebarSection* section : s.sidebar.findChildren<SidebarSection*>())
            titles.append(section->title());
        QCOMPARE(titles, (testing::strings({"Scanner", "Profile", "Scan Settings",
                                            "Scanner Options", "Smart Processing"})));
    }

    void pickerListsTheScannersAndSelects() {
        Sidebar s;
        DevicePicker& picker = *s.sidebar.scannerSection()->picker();
        s.sidebar.show();
        QVERIFY(picker.searchingRow()->isVisible());
        QVERIFY(!picker.comboBox()->isVisible());
        s.w.scanner->setScanners({usb, unnamed});
        QVERIFY(!picker.searchingRow()->isVisible());
        QComboBox& devices = *picker.comboBox();
        QCOMPARE(devices.count(), 2);
        QCOMPARE(devices.itemText(0), QStringLiteral("Canon LiDE \u00B7 USB"));
        QCOMPARE(devices.itemText(1), QStringLiteral("Scanner \u00B7 Network"));
        // QComboBox makes the first item added to an empty box current on its own, so the picker
        // has to clear that while nothing is selected.
        QCOMPARE(devices.currentIndex(), -1);
        s.w.scanner->setSelected(unnamed);
        QCOMPARE(devices.currentIndex(), 1);

        Q_EMIT devices.activated(0);
        QCOMPARE(s.w.scanner->selectCalls, QStringList{usb.id});
        // Until the controller says otherwise, the selected scanner is the one shown.
        QCOMPARE(devices.currentIndex(), 1);
        // A device that went away while its row was on screen is not chosen.
        {
            // With the signals blocked, the picker does not hear of the new list and still shows
            // two rows, the first for canon:1. The controller now has only net:2, at position 0,
            // so a choice made by position would ask for the wrong scanner; the unchanged call
            // record shows that none was asked for.
            const QSignalBlocker quiet(s.w.scanner);
            s.w.scanner->setScanners({unnamed});
        }
        Q_EMIT devices.activated(0);
        QCOMPARE(s.w.scanner->selectCalls, QStringList{usb.id});
    }

    void infoLinkOnlyWhileAScannerIsSelected() {
        Sidebar s;
        s.sidebar.show();
        QPushButton& info = *s.sidebar.scannerSection()->infoButton();
        QVERIFY(!info.isVisible());
        s.w.scanner->setScanners({usb});
        s.w.scanner->setSelected(usb);
        QVERIFY(info.isVisible());
        // A single ampersand in a button's text marks a keyboard shortcut and is not drawn;
        // doubled, it shows as one.
        QCOMPARE(info.text(), QStringLiteral("Scanner Info && Maintenance"));
        info.click();
        QVERIFY(s.w.state->showScannerInfo());
    }

    void resolutionChoices_data() {
        QTest::addColumn<QList<int>>("offered");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("choices");
        QTest::newRow("no scanner") << QList<int>{} << 300 << QList<int>{150, 200, 300, 400, 600};
        // The stored value has to be among the choices, so 75 is added to the five and comes first
        // in the sorted result.
        QTest::newRow("no scanner, own value")
            << QList<int>{} << 75 << QList<int>{75, 150, 200, 300, 400, 600};
        // The scanner's own order is kept when nothing has to be added. Sorting comes only with an
        // added value, as in the next row, where 200 joins 600, 300 and 150 and the result is
        // ascending.
        QTest::newRow("offered, as reported")
            << QList<int>{600, 300, 150} << 300 << QList<int>{600, 300, 150};
        QTest::newRow("not offered, sorted in")
            << QList<int>{600, 300, 150} << 200 << QList<int>{150, 200, 300, 600};
    }
    void resolutionChoices() {
        QFETCH(QList<int>, offered);
        QFETCH(int, current);
        QFETCH(QList<int>, choices);
        QCOMPARE(ScanSettingsSection::resolutionChoices(offered, current), choices);
        Sidebar s;
        editSettings(*s.w.state, [&](ScanSettings& settings) { settings.resolution = current; });
        s.w.scanner->setCapabilities({{}, offered, false, {}});
        QComboBox& picker = *s.settings().resolutionPicker();
        QStringList rows;
        for (int dpi : choices)
            rows.append(QString::number(dpi) + QStringLiteral(" dpi"));
        QStringList shown;
        for (int i = 0; i < picker.count(); ++i)
            shown.append(picker.itemText(i));
        QCOMPARE(shown, rows);
        QCOMPARE(picker.currentData().toInt(), current);
    }

    void sourceAndDuplexOnlyWhereTheScannerHasThem() {
        Sidebar s;
        s.sidebar.show();
        ScanSettingsSection& section = s.settings();
        // Stores the feeder and duplex first, then reports a scanner with only a flatbed, so the
        // settings hold values that this scanner cannot offer.
        editSettings(*s.w.state, [](ScanSettings& settings) {
            settings.source = ScanSource::feeder;
            settings.duplex = true;
        });
        s.w.scanner->setCapabilities({{ScanSource::flatbed}, {}, false, QStringLiteral("Flatbed")});
        QVERIFY(!section.sourcePicker()->isVisible());
        QVERIFY(!section.duplexToggle()->isVisible());
        s.w.scanner->setCapabilities(
            {{ScanSource::flatbed, ScanSource::feeder}, {}, true, QStringLiteral("Flatbed")});
        QVERIFY(section.sourcePicker()->isVisible());
        QVERIFY(section.duplexToggle()->isVisible());
        QCOMPARE(section.sourcePicker()->currentText(), QStringLiteral("Document Feeder"));
        // Hiding the rows left their fields alone.
        QCOMPARE(s.w.state->settings().source, ScanSource::feeder);
        QVERIFY(s.w.state->settings().duplex);
    }

    void everyControlStoresItsFieldAtOnce() {
        Sidebar s;
        s.w.scanner->setCapabilities(
            {{ScanSource::flatbed, ScanSource::feeder}, {150, 300, 600}, true, {}});
        ScanSettingsSection& section = s.settings();
        QCOMPARE(label(ColorMode::blackWhite), QStringLiteral("B&W"));
        QCOMPARE(section.colorSegments()->button(int(ColorMode::blackWhite))->text(),
                 QStringLiteral("B&&W"));
        Q_EMIT section.sourcePicker()->activated(2);
        section.colorSegments()->button(int(ColorMode::gray))->click();
        Q_EMIT section.resolutionPicker()->activated(2);
        Q_EMIT section.sizePicker()->activated(section.sizePicker()->findData(int(PaperSize::a5)));
        section.duplexToggle()->click();
        Q_EMIT section.enhancePicker()->activated(4);
        // A click flips each toggle from its default: the first three and the last go off, and
        // continuous feed goes on.
        for (QCheckBox* toggle : s.sidebar.processingSection()->toggles())
            toggle->click();

        // Starts from the defaults and changes only what was clicked, so an edit that overwrites
        // another control's field fails the comparison as surely as one that stores nothing.
        ScanSettings expected;
        expected.source = ScanSource::flatbed;
        expected.colorMode = ColorMode::gray;
        expected.resolution = 600;
        expected.paperSize = PaperSize::a5;
        expected.duplex = true;
        expected.enhance = EnhanceMode::photo;
        expected.autoCrop = false;
        expected.removeBlankPages = false;
        expected.autoOCR = false;
        expected.continuousFeed = true;
        expected.scannerButtonStartsScan = false;
        QCOMPARE(s.w.state->settings(), expected);
        QCOMPARE(storedSettings(), std::optional<ScanSettings>(expected));
    }

    void smartProcessingToggles() {
        Sidebar s;
        QStringList titles;
        QStringList tips;
        for (QCheckBox* toggle : s.sidebar.processingSection()->toggles()) {
            titles.append(toggle->text());
            tips.append(toggle->toolTip());
        }
        QCOMPARE(titles, (testing::strings({"Auto crop, straighten && rotate", "Skip blank pages",
                                            "Recognize text (OCR)", "Keep feeding sheets",
                                            "Scan when paper is inserted"})));
        QVERIFY(tips[0].isEmpty() && tips[1].isEmpty() && tips[2].isEmpty());
        QVERIFY(tips[3].contains(QStringLiteral("ES\u201160W")));
        QVERIFY(tips[4].startsWith(QStringLiteral("Starts scanning automatically")));
    }

    void profileLabel_data() {
        QTest::addColumn<QList<ScanProfile>>("profiles");
        QTest::addColumn<ScanSettings>("settings");
        QTest::addColumn<QString>("label");
        ScanSettings gray;
        gray.colorMode = ColorMode::gray;
        ScanSettings noButton;
        noButton.scannerButtonStartsScan = false;
        ScanSettings emptyMakerValues;
        // An optional that holds an empty map is not equal to one that holds nothing, although
        // neither has a maker value in it.
        emptyMakerValues.vendorValues = QMap<QString, double>{};
        const auto profile = [](const char* name, const ScanSettings& settings) {
            return ScanProfile{QUuid::createUuid(), QString::fromUtf8(name), settings};
        };
        QTest::newRow("no profiles") << QList<ScanProfile>{} << ScanSettings() << "Custom";
        // A and B have equal settings and both match; the one listed earlier names the label. Gray
        // stands before them to show that the search goes past a profile that differs.
        QTest::newRow("first equal one wins")
            << QList<ScanProfile>{profile("Gray", gray), profile("A", ScanSettings()),
                                  profile("B", ScanSettings())}
            << ScanSettings() << "A";
        // The comparison includes the scanner-button choice, even though applying a profile leaves
        // that choice alone. That is why a profile just applied can still read Custom, as
        // profileMenuAppliesAndDeletes shows.
        QTest::newRow("scanner button counts")
            << QList<ScanProfile>{profile("A", ScanSettings())} << noButton << "Custom";
        QTest::newRow("empty maker values differ from none")
            << QList<ScanProfile>{profile("A", ScanSettings())} << emptyMakerValues << "Custom";
    }
    void profileLabel() {
        QFETCH(QList<ScanProfile>, profiles);
        QFETCH(ScanSettings, settings);
        QFETCH(QString, label);
        QCOMPARE(ProfileSection::label(profiles, settings), label);
    }

    void profileMenuAppliesAndDeletes() {
        Sidebar s;
        ProfileSection& section = s.profiles();
        // Fresh settings equal those of the Documents profile, so the label names it before
        // anything was chosen.
        QCOMPARE(section.menuButton()->text(), QStringLiteral("Documents"));
        QMenu& menu = *section.menu();
        QCOMPARE(menuTitles(menu),
                 (testing::strings({"Documents", "Text (Black && White)", "Receipts", "Photos", "-",
                                    "Save Current Settings as Profile…", "Delete Profile"})));
        menuItem(menu, QStringLiteral("Photos"))->trigger();
        QCOMPARE(s.w.state->settings().resolution, 600);
        QCOMPARE(section.menuButton()->text(), QStringLiteral("Photos"));
        // The scanner-button choice stays when a profile is applied, so the label may differ.
        editSettings(*s.w.state,
                     [](ScanSettings& settings) { settings.scannerButtonStartsScan = false; });
        menuItem(menu, QStringLiteral("Receipts"))->trigger();
        QVERIFY(!s.w.state->settings().scannerButtonStartsScan);
        QCOMPARE(section.menuButton()->text(), QStringLiteral("Custom"));

        QMenu& remove = *menuItem(menu, QStringLiteral("Delete Profile"))->menu();
        menuItem(remove, QStringLiteral("Receipts"))->trigger();
        QCOMPARE(menuTitles(menu),
                 (testing::strings({"Documents", "Text (Black && White)", "Photos", "-",
                                    "Save Current Settings as Profile…", "Delete Profile"})));
        // Every deletion changes the menus, so each round looks up the submenu and its entry
        // afresh. literalTitle() gives the stored name the doubled ampersand that the entry
        // carries, without which the lookup would miss Text (Black && White).
        while (!s.w.state->profiles().isEmpty())
            menuItem(*menuItem(menu, QStringLiteral("Delete Profile"))->menu(),
                     sidebarStyle::literalTitle(s.w.state->profiles().front().name))
                ->trigger();
        QCOMPARE(menuTitles(menu), (testing::strings({"-", "Save Current Settings as Profile…"})));
        QCOMPARE(section.menuButton()->text(), QStringLiteral("Custom"));
    }

    void saveQuestionKeepsTheNameUnlessSaved() {
        Sidebar s;
        ProfileSection& section = s.profiles();
        const int before = s.w.state->profiles().size();
        section.askForName();
        QCOMPARE(section.saveDialog()->windowTitle(), QStringLiteral("Save Profile"));
        QCOMPARE(section.saveDialog()->nameField()->placeholderText(), QStringLiteral("Name"));
        // Cancelling saves nothing but keeps the typed text as a draft: the next dialog starts
        // with it.
        section.saveDialog()->nameField()->setText(QStringLiteral("Half typed"));
        section.saveDialog()->cancelButton()->click();
        // The dialog is gone from the section as soon as the click returns, so every step asks
        // saveDialog() again and does not hold on to the old pointer.
        QVERIFY(!section.saveDialog());
        QCOMPARE(s.w.state->profiles().size(), before);
        section.askForName();
        QCOMPARE(section.saveDialog()->nameField()->text(), QStringLiteral("Half typed"));
        // White space alone counts as no name: Save adds no profile, yet it ends the draft, so the
        // field is empty the next time.
        section.saveDialog()->nameField()->setText(QStringLiteral(" \t "));
        section.saveDialog()->saveButton()->click();
        QCOMPARE(s.w.state->profiles().size(), before);
        section.askForName();
        QCOMPARE(section.saveDialog()->nameField()->text(), QString());
        section.saveDialog()->reject();
    }

    void savedProfileRestoresEveryFieldWithMakerOptions() {
        Sidebar s;
        s.w.scanner->setVendorOptions(makerOptions());
        s.w.state->setSettings(unusualSettings());
        s.options().rows()[1]->setValue(2.5);
        QCOMPARE(s.profiles().menuButton()->text(), QStringLiteral("Custom"));
        const ScanSettings saved = s.w.state->settings();
        // The spaces and the tab around the name are dropped, which leaves Mine; a new profile
        // goes to the end of the list.
        s.saveProfileNamed(QStringLiteral("  Mine\t"));
        QCOMPARE(s.w.state->profiles().back().name, QStringLiteral("Mine"));
        QCOMPARE(s.profiles().menuButton()->text(), QStringLiteral("Mine"));

        // Applying Documents moves the settings away from the saved ones first; without that,
        // applying Mine would prove nothing.
        menuItem(*s.profiles().menu(), QStringLiteral("Documents"))->trigger();
        QVERIFY(s.w.state->settings() != saved);
        menuItem(*s.profiles().menu(), QStringLiteral("Mine"))->trigger();
        QCOMPARE(s.w.state->settings(), saved);
        QCOMPARE(s.options().rows()[1]->value(), 2.5);
        QCOMPARE(s.profiles().menuButton()->text(), QStringLiteral("Mine"));

        // The same name again (give or take spaces) updates that profile in place.
        const int count = s.w.state->profiles().size();
        // Changes the lamp so that the update has something to store. Mine with a trailing space
        // is trimmed to the existing name: the count stays the same and the last profile now holds
        // 1 for lamp.
        s.options().rows()[2]->setValue(1);
        s.saveProfileNamed(QStringLiteral("Mine "));
        QCOMPARE(s.w.state->profiles().size(), count);
        QCOMPARE(s.w.state->profiles().back().settings.vendorValues->value(QStringLiteral("lamp")),
                 1.0);
    }

    void makerOptionChangeMakesTheLabelCustom() {
        Sidebar s;
        // Learning of the options stores nothing in the settings, so the label still reads
        // Documents; only an edit of a row adds maker values and breaks the match.
        s.w.scanner->setVendorOptions(makerOptions());
        QCOMPARE(s.profiles().menuButton()->text(), QStringLiteral("Documents"));
        s.options().rows()[0]->setValue(1);
        QCOMPARE(s.profiles().menuButton()->text(), QStringLiteral("Custom"));
    }

    void makerOptionsSection() {
        Sidebar s;
        s.sidebar.show();
        VendorOptionsSection& section = s.options();
        QVERIFY(!section.isVisible());
        s.w.scanner->setScanners({usb, unnamed});
        s.w.scanner->setSelected(usb);
        s.w.scanner->setVendorOptions(makerOptions());
        QVERIFY(section.isVisible());
        QCOMPARE(section.rows().size(), 3);
        QCOMPARE(section.rows()[0]->option().id, QStringLiteral("mode"));
        QVERIFY(section.rows()[0]->picker() && section.rows()[1]->slider() &&
                section.rows()[2]->toggle());
        QCOMPARE(section.footer()->text(),
                 QStringLiteral("Provided by the Canon LiDE driver; applied while scanning."));
        // The options stay the same while the selection changes, so the footer has to follow the
        // selection on its own. For a nameless scanner it leaves out the name.
        s.w.scanner->setSelected(unnamed);
        QCOMPARE(section.footer()->text(),
                 QStringLiteral("Provided by the scanner driver; applied while scanning."));
        s.w.scanner->setVendorOptions({});
        QVERIFY(!section.isVisible());
    }

    void makerOptionsKeepTheirDisclosureAcrossLaunches() {
        {
            // The inner scope plays the first launch: its sidebar and workspace are gone before
            // the second is built, so only the stored defaults can carry the state over.
            Sidebar s;
            QVERIFY(s.options().isExpanded());
            s.w.scanner->setVendorOptions(makerOptions());
            s.sidebar.show();
            auto* disclosure =
                s.options().findChild<QAbstractButton*>(QStringLiteral("disclosure"));
            QVERIFY(disclosure);
            disclosure->click();
            QVERIFY(!s.options().isExpanded());
            QVERIFY(!s.options().box()->isVisible());
            QCOMPARE(userDefaults().value(VendorOptionsSection::expandedKey()), QVariant(false));
        }
        // Built without any options reported, so the stored state has to be read when the section
        // is made.
        Sidebar again;
        QVERIFY(!again.options().isExpanded());
    }
};

PAPERLOOM_TEST(TestScannerSidebar)
#include "tst_scannersidebar.moc"
