#include "common/TestRegistry.h"
#include "pageviews/crop/CropEditor.h"
#include "pageviews/editor/EditorZoom.h"
#include "pageviews/editor/Filmstrip.h"
#include "pageviews/editor/FilmstripItem.h"
#include "pageviews/editor/PageEditorView.h"
#include "pageviews/support/ViewFixtures.h"
#include "pageviews/zoom/ZoomScrollView.h"
#include "pageviews/zoom/ZoomedPageImage.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/support/PageFixtures.h"
#include "workspace/support/TestWorkspace.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace testing;

namespace {

// Unsets PAPERLOOM_ZOOM, or sets it, for one test.
class ZoomVariable {
public:
    explicit ZoomVariable(const QByteArray& value = QByteArray()) {
        if (value.isNull())
            qunsetenv("PAPERLOOM_ZOOM");
        else
            qputenv("PAPERLOOM_ZOOM", value);
    }
    ~ZoomVariable() { qunsetenv("PAPERLOOM_ZOOM"); }
};

// How far the item of `id` is from the middle of the strip's view, in pixels.
int offCentre(Filmstrip& strip, const QUuid& id) {
    const int middle = strip.horizontalScrollBar()->value() + strip.viewport()->width() / 2;
    return qAbs(strip.item(id)->geometry().center().x() - middle);
}

// One page open in an editor on screen, the zoom variable unset.
struct OneOpenPage {
    ViewWorkspace view{1};
    PageEditorView editor{view.state};

    OneOpenPage() {
        view.state.open(view.ids.first());
        showAt(editor, QSize(900, 700));
    }
};

} // namespace

class TestPageEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { clearUserDefaults(); }

    void initialZoom_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("percent");
        QTest::newRow("a number") << QStringLiteral("1.5") << 1.5 << QStringLiteral("150%");
        QTest::newRow("not a number") << QStringLiteral("abc") << 1.0 << QStringLiteral("100%");
        QTest::newRow("missing") << QString() << 1.0 << QStringLiteral("100%");
        QTest::newRow("trailing text") << QStringLiteral("2x") << 1.0 << QStringLiteral("100%");
        QTest::newRow("spaces") << QStringLiteral(" 2") << 1.0 << QStringLiteral("100%");
        QTest::newRow("nan") << QStringLiteral("nan") << 1.0 << QStringLiteral("100%");
        QTest::newRow("inf") << QStringLiteral("inf") << 1.0 << QStringLiteral("100%");
        QTest::newRow("-inf") << QStringLiteral("-inf") << 1.0 << QStringLiteral("100%");
        QTest::newRow("too large") << QStringLiteral("20") << 8.0 << QStringLiteral("800%");
        QTest::newRow("too small") << QStringLiteral("0.1") << 0.25 << QStringLiteral("25%");
        QTest::newRow("exponent") << QStringLiteral("2e0") << 2.0 << QStringLiteral("200%");
        QTest::newRow("truncated percent")
            << QStringLiteral("0.299") << 0.299 << QStringLiteral("29%");
    }
    void initialZoom() {
        QFETCH(QString, variable);
        QFETCH(double, zoom);
        QFETCH(QString, percent);
        QCOMPARE(editorzoom::initial(variable), zoom);
        QCOMPARE(editorzoom::percent(zoom), percent);
    }

    // The editor opens at PAPERLOOM_ZOOM, keeps its zoom from page to page, and starts
    // again from it when it comes back.
    void opensAtTheVariablesZoom() {
        ZoomVariable variable("1.5");
        ViewWorkspace view(3);
        AppState& state = view.state;
        const QList<QUuid>& ids = view.ids;
        state.open(ids[0]);
        PageEditorView editor(state);
        showAt(editor, QSize(900, 700));
        QCOMPARE(editor.percentLabel().text(), QStringLiteral("150%"));
        QTRY_COMPARE(editor.pageView().scrollView().magnification(), 1.5);
        editor.zoomInButton().click();
        editor.nextButton().click();
        QCOMPARE(editor.percentLabel().text(), QStringLiteral("175%"));
        editor.hide();
        state.toggleZoom();
        state.open(ids[2]);
        editor.show();
        QCOMPARE(editor.percentLabel().text(), QStringLiteral("150%"));
    }

    void zoomSteps() {
        ZoomVariable variable;
        OneOpenPage open;
        PageEditorView& editor = open.editor;
        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            editor.zoomOutButton().click();
            seen.append(editor.percentLabel().text());
        }
        QCOMPARE(seen.join(QLatin1Char(' ')), QStringLiteral("75% 50% 25% 25%"));
        editor.setZoom(7.5);
        seen.clear();
        for (int i = 0; i < 3; ++i) {
            editor.zoomInButton().click();
            seen.append(editor.percentLabel().text());
        }
        QCOMPARE(seen.join(QLatin1Char(' ')), QStringLiteral("775% 800% 800%"));
        QTRY_COMPARE(editor.pageView().scrollView().magnification(), 8.0);
        editor.fitButton().click();
        QCOMPARE(editor.zoom(), 1.0);
        QCOMPARE(editor.pageView().scrollView().magnification(), 1.0);
    }

    // Ctrl+wheel over the page zooms, and the zoom controls follow.
    void controlWheelZooms() {
        ZoomVariable variable;
        OneOpenPage open;
        PageEditorView& editor = open.editor;
        QWidget* viewport = editor.pageView().scrollView().viewport();
        QTRY_VERIFY(editor.pageView().image().has_value());
        const QPointF middle(viewport->width() / 2, viewport->height() / 2);
        QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, 240),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        QTRY_COMPARE(editor.percentLabel().text(), QStringLiteral("156%"));
        for (int i = 0; i < 12; ++i)
            QCoreApplication::sendEvent(viewport, &wheel);
        QTRY_COMPARE(editor.percentLabel().text(), QStringLiteral("800%"));
        editor.zoomOutButton().click();
        QCOMPARE(editor.percentLabel().text(), QStringLiteral("775%"));
    }

    // The zoom keys work in page mode only; in the crop mode the controls are gone.
    void zoomKeys() {
        ZoomVariable variable;
        OneOpenPage open;
        AppState& state = open.view.state;
        PageEditorView& editor = open.editor;
        QApplication::setActiveWindow(&editor);
        QTest::keyClick(&editor, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(editor.zoom(), 1.25);
        // Presses in quick succession each act.
        QTest::keyClick(&editor, Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(&editor, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(editor.zoom(), 1.75);
        QCOMPARE(editor.percentLabel().text(), QStringLiteral("175%"));
        QTest::keyClick(&editor, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(&editor, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(&editor, Qt::Key_Minus, Qt::ControlModifier);
        QTRY_COMPARE(editor.zoom(), 1.0);
        QTest::keyClick(&editor, Qt::Key_Minus, Qt::ControlModifier);
        QTRY_COMPARE(editor.zoom(), 0.75);
        QTest::keyClick(&editor, Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE(editor.zoom(), 1.0);
        state.setCropMode(true);
        QVERIFY(!editor.zoomInButton().isVisible());
        QTest::keyClick(&editor, Qt::Key_Equal, Qt::ControlModifier);
        QTest::qWait(300);
        QCOMPARE(editor.zoom(), 1.0);
    }

    void previousAndNext_data() {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("open");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("first page") << 3 << 1 << false << true;
        QTest::newRow("middle page") << 3 << 2 << true << true;
        QTest::newRow("last page") << 3 << 3 << true << false;
        QTest::newRow("single page") << 1 << 1 << false << false;
    }
    void previousAndNext() {
        QFETCH(int, pages);
        QFETCH(int, open);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        ViewWorkspace view(pages);
        AppState& state = view.state;
        const QList<QUuid>& ids = view.ids;
        arrange(state, ids, QStringLiteral("sel=%1|focus=%1|anchor=%1|edit=%1").arg(open));
        PageEditorView editor(state);
        showAt(editor, QSize(900, 700));
        QCOMPARE(editor.previousButton().isEnabled(), previous);
        QCOMPARE(editor.nextButton().isEnabled(), next);
        editor.step(-1);
        const int back = previous ? open - 1 : open;
        QCOMPARE(describe(state, ids),
                 QStringLiteral("sel=%1|focus=%2|anchor=%2|edit=%1|crop=0").arg(back).arg(open));
        arrange(state, ids, QStringLiteral("edit=%1").arg(open));
        editor.step(1);
        const int ahead = next ? open + 1 : open;
        QCOMPARE(position(ids, state.editingPageID()), QString::number(ahead));
    }

    // Next in the crop mode leaves it and shows the next page with the zoom kept.
    void nextLeavesTheCropMode() {
        ViewWorkspace view(3);
        AppState& state = view.state;
        const QList<QUuid>& ids = view.ids;
        state.open(ids[0]);
        PageEditorView editor(state);
        showAt(editor, QSize(900, 700));
        editor.setZoom(2);
        state.setCropMode(true);
        auto* area = editor.pageView().parentWidget();
        QVERIFY(editor.cropEditor().isVisible());
        QVERIFY(!editor.zoomOutButton().isVisible());
        QVERIFY(editor.filmstrip().isVisible());
        editor.nextButton().click();
        QVERIFY(!state.cropMode());
        QCOMPARE(state.editingPageID(), std::optional(ids[1]));
        QVERIFY(editor.pageView().isVisible());
        QVERIFY(area);
        QCOMPARE(editor.percentLabel().text(), QStringLiteral("200%"));
    }

    // A filmstrip click opens that page alone; its item is the current one.
    void filmstripOpensPages() {
        ViewWorkspace view(5);
        AppState& state = view.state;
        const QList<QUuid>& ids = view.ids;
        state.open(ids[0]);
        state.setCropMode(true);
        PageEditorView editor(state);
        showAt(editor, QSize(900, 700));
        FilmstripItem* third = editor.filmstrip().item(ids[2]);
        QCOMPARE(third->toolTip(), QStringLiteral("Page 3"));
        QTest::mouseClick(third, Qt::LeftButton, {}, third->rect().center());
        QCOMPARE(describe(state, ids), QStringLiteral("sel=3|focus=3|anchor=3|edit=3|crop=0"));
        QVERIFY(third->current());
        for (const FilmstripItem* item : editor.filmstrip().items())
            QCOMPARE(item->current(), item == third);
        QTRY_VERIFY(third->image().has_value());
    }

    // The strip centres the current page among many.
    void filmstripCentresTheCurrentPage() {
        ViewWorkspace view(80);
        AppState& state = view.state;
        const QList<QUuid>& ids = view.ids;
        state.open(ids[40]);
        PageEditorView editor(state);
        showAt(editor, QSize(900, 700));
        Filmstrip& strip = editor.filmstrip();
        const auto centred = [&](const QUuid& id) { return offCentre(strip, id) <= 1; };
        QVERIFY(centred(ids[40]));
        state.open(ids[50]);
        QTRY_VERIFY(centred(ids[50]));
        QVERIFY(!strip.item(ids[0])->image());
    }

    // The current page that becomes wider or narrower (here turned a quarter and back;
    // a crop does the same) stays in the middle, with the pages after it beside it.
    void filmstripKeepsAResizedPageCentred() {
        ViewWorkspace view(80);
        AppState& state = view.state;
        const QList<QUuid>& ids = view.ids;
        state.open(ids[40]);
        PageEditorView editor(state);
        showAt(editor, QSize(900, 700));
        Filmstrip& strip = editor.filmstrip();
        QTRY_VERIFY(strip.item(ids[40])->image().has_value());
        const int upright = strip.item(ids[40])->width();
        for (const int turns : {1, 0}) {
            QList<ScanPage> pages = state.document().pages();
            pages[40].edits.rotation = turns;
            pages[40].revision = QUuid::createUuid();
            state.document().setPages(pages);
            QTRY_COMPARE(strip.item(ids[40])->width() != upright, turns == 1);
            QTRY_VERIFY2(offCentre(strip, ids[40]) <= 1,
                         qPrintable(QString::number(offCentre(strip, ids[40]))));
        }
    }

    // The editor follows the editing page and shows nothing without one.
    void followsTheEditingPage() {
        ViewWorkspace view(2);
        AppState& state = view.state;
        const QList<QUuid>& ids = view.ids;
        PageEditorView editor(state);
        showAt(editor, QSize(900, 700));
        QVERIFY(!editor.filmstrip().isVisible());
        state.open(ids[1]);
        QVERIFY(editor.filmstrip().isVisible());
        QTRY_VERIFY(editor.pageView().image().has_value());
        state.deleteSelected();
        QCOMPARE(state.editingPageID(), std::optional(ids[0]));
        QVERIFY(editor.previousButton().isVisible());
        state.deleteSelected();
        QVERIFY(!editor.filmstrip().isVisible());
    }
};

PAPERLOOM_TEST(TestPageEditor)
#include "tst_pageeditor.moc"
