#include "common/TestRegistry.h"
#include "pageviews/inspector/EditSlider.h"
#include "pageviews/inspector/EnhanceButton.h"
#include "pageviews/inspector/EnhanceSection.h"
#include "pageviews/inspector/GeometrySection.h"
#include "pageviews/inspector/Inspection.h"
#include "pageviews/inspector/InspectorView.h"
#include "pageviews/inspector/TextSection.h"
#include "pageviews/support/ViewFixtures.h"
#include "workspace/keys/KeyInput.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/state/Texts.h"
#include "workspace/support/PageFixtures.h"
#include "workspace/support/TestWorkspace.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>

using namespace testing;

namespace {

// Moves a slider as a hand would: press, a few positions, release.
void dragSlider(QSlider& slider, const QList<int>& positions) {
    slider.setSliderDown(true);
    for (const int position : positions)
        slider.setSliderPosition(position);
    slider.setSliderDown(false);
}

void editPage(AppState& state, int index, const std::function<void(ScanPage&)>& change) {
    QList<ScanPage> pages = state.document().pages();
    change(pages[index]);
    state.document().setPages(pages);
}

} // namespace

class TestInspector : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { clearUserDefaults(); }

    void emptyWithoutTargets() {
        TestWorkspace workspace;
        AppState& state = *workspace.state;
        const QList<QUuid> ids = addPages(state, 2);
        InspectorView inspector(state);
        QVERIFY(inspector.showsEmptyState());
        // The form is made only once a page is inspected.
        QVERIFY(!inspector.findChild<QScrollArea*>());
        state.setSelection({ids[1]});
        QVERIFY(!inspector.showsEmptyState());
        QVERIFY(inspector.findChild<QScrollArea*>());
        state.setSelection({missingID()});
        QVERIFY(inspector.showsEmptyState());
    }

    // Three selected pages: the earliest one's values, no crop buttons, no text section;
    // a slider drag sets one value on all three and is one undo step.
    void threePagesShowTheFirst() {
        TestWorkspace workspace;
        AppState& state = *workspace.state;
        const QList<QUuid> ids = addPages(state, 4);
        editPage(state, 1, [](ScanPage& page) {
            page.origin = QStringLiteral("scan.pdf");
            page.edits.enhance = EnhanceMode::grayscale;
            page.edits.brightness = 0.1;
            page.edits.paper = PaperSize::a3;
            page.edits.crop = QRectF(0, 0, 0.5, 0.5);
        });
        arrange(state, ids, QStringLiteral("sel=4 2 3"));
        InspectorView inspector(state);
        showAt(inspector, QSize(300, 900));
        QCOMPARE(inspector.pageGroup().header(), QStringLiteral("3 Pages"));
        // The label breaks lines only between parts: "12×16.5 in" keeps its unit.
        QCOMPARE(inspector.sizeValue().text(), QStringLiteral("A3 \u00b7 12\u00d716.5\u00a0in"));
        QCOMPARE(inspector.sourceValue().text(), QStringLiteral("scan.pdf"));
        for (const EnhanceButton* mode : inspector.enhance().modes())
            QCOMPARE(mode->current(), mode->mode() == EnhanceMode::grayscale);
        QCOMPARE(inspector.enhance().brightness().valueText(), QStringLiteral("0.10"));
        QCOMPARE(inspector.geometry().paperSize().currentText(), QStringLiteral("A3"));
        QVERIFY(!inspector.geometry().crop().isVisible());
        QVERIFY(!inspector.geometry().removeCrop().isVisible());
        QVERIFY(!inspector.text().isVisible());

        const QList<PageRecord> before = records(state);
        dragSlider(inspector.enhance().brightness().slider(), {6000, 7000, 8000});
        for (const int page : {1, 2, 3})
            QCOMPARE(state.document().pages()[page].edits.brightness, 0.18);
        QCOMPARE(state.document().pages()[0].edits.brightness, 0.0);
        QCOMPARE(inspector.enhance().brightness().valueText(), QStringLiteral("0.18"));
        verifyOneUndoStep(state, before);
    }

    // Each press of a button is an undo step of its own, on every target page.
    void buttonsActOnAllTargets_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("enhance mode") << QStringLiteral("mode");
        QTest::newRow("rotate right") << QStringLiteral("right");
        QTest::newRow("paper size") << QStringLiteral("paper");
        QTest::newRow("reset all edits") << QStringLiteral("reset");
        QTest::newRow("straighten by a step") << QStringLiteral("step");
    }
    void buttonsActOnAllTargets() {
        QFETCH(QString, control);
        TestWorkspace workspace;
        AppState& state = *workspace.state;
        const QList<QUuid> ids = addPages(state, 3);
        editPage(state, 2, [](ScanPage& page) { page.edits.contrast = 1.4; });
        arrange(state, ids, QStringLiteral("sel=2 3"));
        InspectorView inspector(state);
        const QList<PageRecord> before = records(state);
        const auto press = [&] {
            if (control == QLatin1String("mode"))
                inspector.enhance().modes()[3]->click();
            else if (control == QLatin1String("right"))
                inspector.geometry().rotateRight().click();
            else if (control == QLatin1String("reset"))
                inspector.geometry().resetAll().click();
            else if (control == QLatin1String("step"))
                inspector.geometry().straighten().slider().triggerAction(
                    QAbstractSlider::SliderSingleStepAdd);
            else
                Q_EMIT inspector.geometry().paperSize().activated(2);
        };
        press();
        for (const int page : {1, 2}) {
            const PageEdits& edits = state.document().pages()[page].edits;
            if (control == QLatin1String("mode"))
                QCOMPARE(edits.enhance, EnhanceMode::blackWhite);
            else if (control == QLatin1String("right"))
                QCOMPARE(edits.rotation, 1);
            else if (control == QLatin1String("reset"))
                QCOMPARE(edits, PageEdits());
            else if (control == QLatin1String("step"))
                QCOMPARE(edits.straighten, 0.3);
            else
                QCOMPARE(edits.paper, std::optional(PaperSize::jisB5));
        }
        QCOMPARE(state.document().pages()[0].edits, PageEdits());
        verifyOneUndoStep(state, before);
        // A second press is a second step.
        press();
        state.document().undo();
        QVERIFY(state.document().canUndo());
    }

    void sizeText_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("text");
        QTest::newRow("natural") << -1 << QStringLiteral("2480×3508 px · 8.3×11.7 in · 300 dpi");
        QTest::newRow("a4") << int(PaperSize::a4) << QStringLiteral("A4 · 8.3×11.7 in");
        QTest::newRow("jisB5") << int(PaperSize::jisB5) << QStringLiteral("B5 (JIS) · 7.2×10.1 in");
        QTest::newRow("letter") << int(PaperSize::letter)
                                << QStringLiteral("US Letter · 8.5×11 in");
        QTest::newRow("legal") << int(PaperSize::legal) << QStringLiteral("US Legal · 8.5×14 in");
        QTest::newRow("a5") << int(PaperSize::a5) << QStringLiteral("A5 · 5.8×8.27 in");
        QTest::newRow("ledger") << int(PaperSize::ledger)
                                << QStringLiteral("Tabloid / Ledger · 11×17 in");
        QTest::newRow("a3") << int(PaperSize::a3) << QStringLiteral("A3 · 12×16.5 in");
        QTest::newRow("a6") << int(PaperSize::a6) << QStringLiteral("A6 · 4.1×5.83 in");
        QTest::newRow("business card")
            << int(PaperSize::businessCard) << QStringLiteral("Business Card · 2×3.5 in");
    }
    void sizeText() {
        QFETCH(int, paper);
        QFETCH(QString, text);
        ScanPage page;
        page.source = QImage(2480, 3508, QImage::Format_Grayscale8);
        page.dpi = 300;
        if (paper >= 0)
            page.edits.paper = paperSizeFromRawValue(paper);
        QCOMPARE(inspectortexts::sizeText(page), text);
        // Shown, the text breaks only between its parts.
        const QString shown = inspectortexts::breakingAtParts(text);
        QCOMPARE(QString(shown).replace(QChar(0x00A0), QLatin1Char(' ')), text);
        for (const QString& part : shown.split(QStringLiteral(" \u00b7 ")))
            QVERIFY2(!part.contains(QLatin1Char(' ')), qPrintable(part));
    }

    // A single page offers its crop buttons; Crop… hands over to the editor's crop mode.
    void cropButtons() {
        TestWorkspace workspace;
        AppState& state = *workspace.state;
        const QList<QUuid> ids = addPages(state, 2);
        arrange(state, ids, QStringLiteral("sel=2"));
        InspectorView inspector(state);
        showAt(inspector, QSize(300, 900));
        GeometrySection& geometry = inspector.geometry();
        QCOMPARE(geometry.crop().text(), QStringLiteral("Crop\u2026"));
        QVERIFY(!geometry.removeCrop().isVisible());
        geometry.crop().click();
        QCOMPARE(describe(state, ids), QStringLiteral("sel=2|focus=-|anchor=-|edit=2|crop=1"));

        editPage(state, 1, [](ScanPage& page) { page.edits.crop = QRectF(0.1, 0.1, 0.5, 0.5); });
        QCOMPARE(geometry.crop().text(), QStringLiteral("Adjust Crop\u2026"));
        QVERIFY(geometry.removeCrop().isVisible());
        const QList<PageRecord> before = records(state);
        geometry.removeCrop().click();
        QVERIFY(!state.document().pages()[1].edits.crop);
        verifyOneUndoStep(state, before);
    }

    // The toggle shows the first page's automatic edges and calls the workspace once per
    // click, whatever it shows.
    void autoEdgeToggle() {
        TestWorkspace workspace;
        AppState& state = *workspace.state;
        const QList<QUuid> ids = addPages(state, 1);
        state.setSelection({ids[0]});
        InspectorView inspector(state);
        QCheckBox& toggle = inspector.geometry().autoEdges();
        QVERIFY(!toggle.isChecked());
        toggle.click();
        QVERIFY(state.document().canUndo());
        QCOMPARE(state.toast(), std::optional(texts::noPageEdges()));
        QVERIFY(!toggle.isChecked());
        editPage(state, 0, [](ScanPage& page) { page.edits.perspective = Quad::fullFrame(); });
        QVERIFY(toggle.isChecked());
        toggle.click();
        QVERIFY(!state.document().pages()[0].edits.perspective);
        QVERIFY(!toggle.isChecked());
    }

    void recognizedText() {
        TestWorkspace workspace;
        AppState& state = *workspace.state;
        const QList<QUuid> ids = addPages(state, 1);
        state.setSelection({ids[0]});
        InspectorView inspector(state);
        showAt(inspector, QSize(300, 900));
        TextSection& text = inspector.text();
        QCOMPARE(text.header(), QStringLiteral("Recognized Text"));
        QCOMPARE(text.recognize().text(), QStringLiteral("Recognize Text"));
        QVERIFY(!text.text().isVisible());

        text.recognize().click();
        QTRY_VERIFY(text.noText().isVisible());
        QVERIFY(!text.recognize().isVisible());

        editPage(state, 0, [](ScanPage& page) {
            page.ocr = QList<OCRLine>{{QStringLiteral("ACME Ltd"), QRectF(), 1},
                                      {QStringLiteral("Invoice 42"), QRectF(), 1}};
            page.ocrRevision = page.revision;
        });
        QVERIFY(text.text().isVisible());
        QCOMPARE(text.text().toPlainText(), QStringLiteral("ACME Ltd\nInvoice 42"));
        QVERIFY(text.text().isReadOnly());
        QVERIFY(text.text().height() >= 80 && text.text().height() <= 220);
        text.text().setFocus();
        QVERIFY(!KeyInput::acceptsText(&text.text()));
        text.copy().click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ACME Ltd\nInvoice 42"));
        QCOMPARE(state.toast(), std::optional(QStringLiteral("Text copied")));

        state.rotate(1);
        QCOMPARE(text.recognize().text(), QStringLiteral("Recognize Again (page changed)"));
        QVERIFY(text.recognize().isVisible());
        QVERIFY(!text.text().isVisible());
    }
};

PAPERLOOM_TEST(TestInspector)
#include "tst_inspector.moc"
