/*
 * Tests the save sheet by driving its real widgets on a workspace of five pages. SheetFixture
 * replaces the sheet's three services: suggestions stay open until the test answers them, saves
 * are recorded instead of written, and the folder chooser returns a preset answer. A test sets up
 * options and selection through the fixture, acts on the fields and buttons, then checks the
 * sheet, the workspace state and the stored settings. Selection and options have to be in place
 * before the sheet is built, because it reads them as it opens. Results of a future arrive through
 * posted events, so these are drained before a test looks.
 */
#include "common/TestRegistry.h"
#include "shell/save/AfterSavingSection.h"
#include "shell/save/ExportSheet.h"
#include "shell/save/FolderRow.h"
#include "shell/save/FormatSection.h"
#include "shell/save/SuggestButton.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/state/SettingsStore.h"
#include "workspace/support/OutputFixtures.h"
#include "workspace/support/TestWorkspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QtConcurrent>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// "Scan 2026-12-17 07.12.33": the default name laid out at some moment.
const QRegularExpression presetName(u"^Scan \\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}$"_s);

// Whether any value in the user's settings store holds `text`.
bool storesText(const QString& text) {
    // Searches the raw bytes under every key, so the text is also found inside a larger serialized
    // value and not just as a value of its own.
    const QSettings settings(u"Paperloom"_s, u"Paperloom"_s);
    for (const QString& key : settings.allKeys()) {
        if (settings.value(key).toByteArray().contains(text.toUtf8()))
            return true;
    }
    return false;
}

struct SaveCall {
    QString name;
    QString password;
    bool selectedOnly = false;
};

// A sheet on five pages whose suggestions and saves the test answers and records.
struct SheetFixture {
    // The sheet is declared last and so destroyed first, while the workspace, the promises and the
    // lists its services write to still exist.
    testing::TestWorkspace workspace;
    QList<QUuid> ids;
    // Holding the promises by pointer keeps their addresses fixed when the vector grows for a
    // further suggestion.
    std::vector<std::unique_ptr<QPromise<QString>>> suggestions; // one per suggestion asked for
    QList<QList<ScanPage>> suggestedFor;
    QList<SaveCall> saves;
    QList<QString> foldersOffered;
    std::optional<QString> folderChosen;
    std::unique_ptr<ExportSheet> sheet;

    // selected holds page positions counted from 1, so {2, 4} selects ids[1] and ids[3].
    explicit SheetFixture(bool smartNames = true, const QList<int>& selected = {}) {
        QList<ScanPage> made;
        for (int position = 1; position <= 5; ++position)
            made.append(testing::makePage(QSize(40, 50)));
        ids = testing::addOutputPages(*workspace.state, made);
        ExportOptions options;
        options.folderPath = QDir::tempPath();
        // Decides whether the sheet asks for a suggestion on opening. With false the suggestions
        // list stays empty.
        options.useSmartNames = smartNames;
        workspace.state->setExportOptions(options);
        QSet<QUuid> selection;
        for (int position : selected)
            selection.insert(ids[position - 1]);
        workspace.state->setSelection(selection);
        // Marks the sheet as open in the state, so that the save and cancel tests can see the flag
        // being cleared again.
        workspace.state->setShowExport(true);

        ExportSheet::Services services;
        // Returns the future of a promise that is started but not finished. The sheet therefore
        // counts as suggesting until answer() completes it.
        services.suggest = [this](const QList<ScanPage>& pages) {
            suggestedFor.append(pages);
            suggestions.push_back(std::make_unique<QPromise<QString>>());
            suggestions.back()->start();
            return suggestions.back()->future();
        };
        services.save = [this](const QString& name, const QString& password, bool only) {
            saves.append(SaveCall{name, password, only});
        };
        // Reads folderChosen at the time of the call. It is empty at first, which stands for a
        // cancelled chooser.
        services.chooseFolder = [this](const QString& start) {
            foldersOffered.append(start);
            return folderChosen;
        };
        sheet = std::make_unique<ExportSheet>(*workspace.state, nullptr, services);
        sheet->show();
        testing::drainPostedEvents();
    }

    void answer(int suggestion, const QString& name) {
        // The result has to go in before finish(), since a finished promise takes no more.
        // Draining then lets the sheet receive it.
        suggestions[suggestion]->addResult(name);
        suggestions[suggestion]->finish();
        testing::drainPostedEvents();
    }
    FormatSection& format() { return *sheet->formatSection(); }
    void choose(ExportFormat format) {
        QComboBox& picker = *this->format().formatPicker();
        picker.setCurrentIndex(int(allCases<ExportFormat>().indexOf(format)));
        // setCurrentIndex() doesn't emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand.
        Q_EMIT picker.activated(picker.currentIndex());
    }
};

} // namespace

class TestExportSheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::clearUserDefaults(); }

    void opensWithThePresetThenTheSuggestion() {
        SheetFixture fixture;
        QVERIFY2(presetName.match(fixture.sheet->nameField()->text()).hasMatch(),
                 qPrintable(fixture.sheet->nameField()->text()));
        QCOMPARE(fixture.suggestions.size(), 1u);
        // Nothing is selected, so the suggestion is asked for all five pages.
        QCOMPARE(fixture.suggestedFor.first().size(), 5);
        QVERIFY(fixture.sheet->suggesting());
        fixture.answer(0, u"2026-10-28 Capital Vision Care"_s);
        QCOMPARE(fixture.sheet->nameField()->text(), u"2026-10-28 Capital Vision Care"_s);
        QVERIFY(!fixture.sheet->suggesting());
    }

    void withoutSmartNamesThePresetStays() {
        SheetFixture fixture(false);
        QVERIFY(fixture.suggestions.empty());
        QVERIFY(!fixture.sheet->suggesting());
        QVERIFY(presetName.match(fixture.sheet->nameField()->text()).hasMatch());
    }

    // A suggestion that comes late leaves a name typed meanwhile alone; the button asked
    // again replaces it.
    void aLateSuggestionKeepsATypedName() {
        SheetFixture fixture;
        QTest::keyClicks(fixture.sheet->nameField(), u" mine"_s);
        // Read back from the field instead of spelled out, because the preset name holds the time
        // at which it was made.
        const QString typed = fixture.sheet->nameField()->text();
        fixture.answer(0, u"Suggested"_s);
        QCOMPARE(fixture.sheet->nameField()->text(), typed);
        QVERIFY(!fixture.sheet->suggesting());

        QTest::mouseClick(fixture.sheet->suggestButton(), Qt::LeftButton);
        QCOMPARE(fixture.suggestions.size(), 2u);
        QVERIFY(fixture.sheet->suggesting());
        // The button stays usable while a suggestion is under way.
        QVERIFY(fixture.sheet->suggestButton()->isEnabled());
        // This answer belongs to the second request. Asking by button gives the suggestion the
        // right to replace the typed name, which the one asked for on opening didn't have.
        fixture.answer(1, u"Asked for"_s);
        QCOMPARE(fixture.sheet->nameField()->text(), u"Asked for"_s);
    }

    // A suggestion that arrives after the sheet has closed is dropped, on whichever
    // thread it arrives.
    void aSuggestionAfterTheSheetIsGoneIsDropped_data() {
        QTest::addColumn<bool>("fromWorker");
        QTest::newRow("from this thread") << false;
        QTest::newRow("from a worker") << true;
    }
    void aSuggestionAfterTheSheetIsGoneIsDropped() {
        QFETCH(bool, fromWorker);
        SheetFixture fixture;
        QCOMPARE(fixture.suggestions.size(), 1u);
        // The sheet goes while its suggestion is still unanswered. The promise belongs to the
        // fixture, so it can be completed afterwards.
        fixture.sheet.reset();
        QPromise<QString>& late = *fixture.suggestions[0];
        const auto answer = [&late] {
            late.addResult(u"Late"_s);
            late.finish();
        };
        if (fromWorker)
            QtConcurrent::run(answer).waitForFinished();
        else
            answer();
        // Anything still aimed at the closed sheet would run here. The test has no sheet left to
        // inspect, so getting past this line is the main result.
        testing::drainPostedEvents();
        QVERIFY(fixture.suggestions[0]->future().isFinished());
    }

    void formatRows_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<bool>("pdfRows");
        QTest::addColumn<bool>("quality");
        // The searchable, one-per-page and password rows belong to PDF alone. Quality is also
        // offered for JPEG and HEIC, but not for TIFF, PNG or text.
        QTest::newRow("PDF") << ExportFormat::pdf << true << true;
        QTest::newRow("TIFF") << ExportFormat::tiff << false << false;
        QTest::newRow("JPEG") << ExportFormat::jpeg << false << true;
        QTest::newRow("PNG") << ExportFormat::png << false << false;
        QTest::newRow("HEIC") << ExportFormat::heic << false << true;
        QTest::newRow("text") << ExportFormat::txt << false << false;
    }
    void formatRows() {
        QFETCH(ExportFormat, format);
        QFETCH(bool, pdfRows);
        QFETCH(bool, quality);
        SheetFixture fixture(false);
        // Going through text first hides both groups of rows, so the PDF row of the table tests
        // that they come back and not just that they were there at the start.
        fixture.choose(ExportFormat::txt);
        fixture.choose(format);
        QCOMPARE(fixture.workspace.state->exportOptions().format, format);
        FormatSection& section = fixture.format();
        QCOMPARE(section.searchableToggle()->isVisible(), pdfRows);
        QCOMPARE(section.onePerPageToggle()->isVisible(), pdfRows);
        QCOMPARE(section.passwordRow()->isVisible(), pdfRows);
        QCOMPARE(section.qualityRow()->isVisible(), quality);
        QCOMPARE(section.passwordField()->echoMode(), QLineEdit::Password);
        // The width stays the same whichever rows are shown.
        QCOMPARE(fixture.sheet->width(), ExportSheet::sheetWidth);
    }

    // The options are the state's, stored as they change; the slider on every move.
    void optionsAreStoredAtOnce() {
        SheetFixture fixture(false);
        fixture.format().searchableToggle()->setChecked(false);
        // The slider counts in thousandths, so 500 is stored as a quality of 0.5.
        fixture.format().qualitySlider()->setValue(500);
        QCOMPARE(fixture.workspace.state->exportOptions().searchablePDF, false);
        QCOMPARE(fixture.workspace.state->exportOptions().quality, 0.5);
        const std::optional<ExportOptions> stored = SettingsStore::loadExportOptions();
        QVERIFY(stored);
        QCOMPARE(stored->searchablePDF, false);
        QCOMPARE(stored->quality, 0.5);

        AfterSavingSection& after = *fixture.sheet->afterSavingSection();
        after.revealToggle()->setChecked(true);
        // Opening after saving locks the reveal box but leaves its tick and the stored option
        // alone. Once opening is off again, the box is free and still ticked.
        after.openToggle()->setChecked(true);
        QVERIFY(!after.revealToggle()->isEnabled());
        QVERIFY(after.revealToggle()->isChecked());
        QVERIFY(fixture.workspace.state->exportOptions().revealAfterSave);
        after.openToggle()->setChecked(false);
        QVERIFY(after.revealToggle()->isEnabled());
        QVERIFY(after.revealToggle()->isChecked());
    }

    // The toggle is offered only for a real part of the document: hidden for none and for all
    // five. It starts on from two selected pages, so a single one leaves the footer at "5 pages"
    // until it is ticked.
    void selectedPages_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("toggleShown");
        QTest::addColumn<bool>("startsOn");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("footerWhenOn");
        QTest::newRow("none") << QList<int>{} << false << false << u"5 pages"_s << u""_s;
        QTest::newRow("one of five")
            << QList<int>{3} << true << false << u"5 pages"_s << u"1 page"_s;
        QTest::newRow("two of five")
            << QList<int>{4, 2} << true << true << u"2 pages"_s << u"2 pages"_s;
        QTest::newRow("all five") << QList<int>{1, 2, 3, 4, 5} << false << false << u"5 pages"_s
                                  << u""_s;
    }
    void selectedPages() {
        QFETCH(QList<int>, selected);
        QFETCH(bool, toggleShown);
        QFETCH(bool, startsOn);
        QFETCH(QString, footer);
        QFETCH(QString, footerWhenOn);
        SheetFixture fixture(false, selected);
        QCheckBox& toggle = *fixture.format().selectedOnlyToggle();
        QCOMPARE(toggle.isVisible(), toggleShown);
        QCOMPARE(fixture.sheet->selectedOnly(), startsOn);
        QCOMPARE(fixture.sheet->pageCountLabel()->text(), footer);
        // With the toggle hidden there is no state to switch to, which is why those rows leave
        // footerWhenOn empty.
        if (!toggleShown)
            return;
        QCOMPARE(toggle.text(), u"Only the %1 selected pages"_s.arg(selected.size()));
        // For two of five the toggle is on already, so this changes nothing and both footers read
        // "2 pages".
        toggle.setChecked(true);
        QCOMPARE(fixture.sheet->pageCountLabel()->text(), footerWhenOn);
    }

    void saveLaysOutTheTypedName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        // A name that is empty or only white space falls back to the dated preset.
        QTest::newRow("empty") << u""_s << presetName.pattern();
        QTest::newRow("spaces and tabs") << u" \t  "_s << presetName.pattern();
        QTest::newRow("trimmed") << u"  Letter\t"_s << u"^Letter$"_s;
        QTest::newRow("date token") << u"Invoice {date}"_s << u"^Invoice "_s + today + u"$"_s;
        // No company is known for these pages, so the token becomes "Scan" and the name "Scan
        // copy".
        QTest::newRow("company token") << u"{company} copy"_s << u"^Scan copy$"_s;
        // Slashes become dashes and the dots stay: "../../x" is saved as "..-..-x", a single file
        // name with no folder part.
        QTest::newRow("path") << u"../../x"_s << u"^\\.\\.-\\.\\.-x$"_s;
        QTest::newRow("root") << u"/"_s << u"^-$"_s;
    }
    void saveLaysOutTheTypedName() {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        SheetFixture fixture(false);
        fixture.sheet->nameField()->clear();
        QTest::keyClicks(fixture.sheet->nameField(), typed);
        // Return in the name field saves just as the button does.
        QTest::keyClick(fixture.sheet->nameField(), Qt::Key_Return);
        QCOMPARE(fixture.saves.size(), 1);
        QVERIFY2(QRegularExpression(pattern).match(fixture.saves.first().name).hasMatch(),
                 qPrintable(fixture.saves.first().name));
    }

    // A name that could leave the save folder reads in the field as it will be saved.
    void theFieldShowsTheSafeName() {
        SheetFixture fixture(false);
        fixture.sheet->nameField()->clear();
        QTest::keyClicks(fixture.sheet->nameField(), u"../a/b"_s);
        // Each slash has turned into a dash: "../a/b" reads "..-a-b".
        QCOMPARE(fixture.sheet->nameField()->text(), u"..-a-b"_s);
        // Text set by code is cleaned as well as typed text. The line break and the control
        // character each become a dash, giving "x-y-".
        fixture.sheet->nameField()->setText(u"x\ny\u0001"_s);
        QCOMPARE(fixture.sheet->nameField()->text(), u"x-y-"_s);
    }

    void saveHandsOverNamePasswordAndChoice() {
        SheetFixture fixture(false, {2, 4});
        fixture.sheet->nameField()->setText(u"Two pages"_s);
        QTest::keyClicks(fixture.format().passwordField(), u"s3cret"_s);
        QTest::mouseClick(fixture.sheet->saveButton(), Qt::LeftButton);
        QCOMPARE(fixture.saves.size(), 1);
        QCOMPARE(fixture.saves.first().name, u"Two pages"_s);
        QCOMPARE(fixture.saves.first().password, u"s3cret"_s);
        // Two selected pages switch the toggle on by themselves, so the choice is true without the
        // test touching it.
        QCOMPARE(fixture.saves.first().selectedOnly, true);
        QVERIFY(!fixture.sheet->isVisible());
        QVERIFY(!fixture.workspace.state->showExport());
        // The password goes to the save call but must not reach the settings. init() emptied them,
        // so a match here could only come from this run.
        QVERIFY(!storesText(u"s3cret"_s));
    }

    void cancelSavesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("button") << false;
        QTest::newRow("escape") << true;
    }
    void cancelSavesNothing() {
        QFETCH(bool, escape);
        SheetFixture fixture(false);
        QTest::keyClicks(fixture.format().passwordField(), u"s3cret"_s);
        if (escape)
            QTest::keyClick(fixture.sheet.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(fixture.sheet->cancelButton(), Qt::LeftButton);
        QVERIFY(fixture.saves.isEmpty());
        QVERIFY(!fixture.sheet->isVisible());
        QVERIFY(!fixture.workspace.state->showExport());
        // A password typed before cancelling must not be left in the settings either.
        QVERIFY(!storesText(u"s3cret"_s));
    }

    void folderRow() {
        SheetFixture fixture(false);
        FolderRow& row = *fixture.sheet->folderRow();
        ExportOptions options = fixture.workspace.state->exportOptions();
        // The path is stored with its "~", to check that the row copes with the short form as well
        // as a full path.
        options.folderPath = u"~/Scans"_s;
        fixture.workspace.state->setExportOptions(options);
        QCOMPARE(row.pathLabel()->toolTip(), u"~/Scans"_s);

        row.chooseButton()->click(); // cancelled
        // The chooser is given the expanded path. Cancelling leaves the stored "~/Scans" as it
        // was, not rewritten to the full form.
        QCOMPARE(fixture.foldersOffered, QList<QString>{QDir::homePath() + u"/Scans"_s});
        QCOMPARE(fixture.workspace.state->exportOptions().folderPath, u"~/Scans"_s);

        // The trailing slash is dropped before storing, so "/Papers/" under the home directory is
        // kept as a full path ending in "/Papers". The tooltip shortens it to "~/Papers".
        fixture.folderChosen = QDir::homePath() + u"/Papers/"_s;
        row.chooseButton()->click();
        QCOMPARE(fixture.workspace.state->exportOptions().folderPath,
                 QDir::homePath() + u"/Papers"_s);
        QCOMPARE(row.pathLabel()->toolTip(), u"~/Papers"_s);
    }
};

PAPERLOOM_TEST(TestExportSheet)
#include "tst_exportsheet.moc"
