#include "common/TestRegistry.h"
#include "pageviews/grid/PageCell.h"
#include "pageviews/grid/PageGridView.h"
#include "pageviews/grid/PageNumberLabel.h"
#include "pageviews/image/PageImage.h"
#include "pageviews/support/ViewFixtures.h"
#include "workspace/keys/KeyInput.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/support/PageFixtures.h"
#include "workspace/support/TestWorkspace.h"

#include <QScrollBar>
#include <QTest>

using namespace testing;

class TestPageGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { clearUserDefaults(); }

    void columnsFollowTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("thumbnailSize");
        QTest::addColumn<int>("columns");
        QTest::newRow("800 at 170") << 800 << 170.0 << 4;
        QTest::newRow("800 at 320") << 800 << 320.0 << 2;
        QTest::newRow("just too narrow for one") << 213 << 170.0 << 1;
        QTest::newRow("exactly two") << 2 * 170 + 18 + 44 << 170.0 << 2;
        QTest::newRow("one short of two") << 2 * 170 + 18 + 43 << 170.0 << 1;
        QTest::newRow("wide at 110") << 1600 << 110.0 << 12;
    }
    void columnsFollowTheWidth() {
        QFETCH(int, width);
        QFETCH(double, thumbnailSize);
        QFETCH(int, columns);
        ViewWorkspace view;
        AppState& state = view.state;
        state.setThumbnailSize(thumbnailSize);
        PageGridView grid(state);
        showAt(grid, QSize(width, 500));
        QCOMPARE(grid.viewport()->width(), width);
        QCOMPARE(state.gridColumns(), columns);
    }

    // The thumbnail size changes the count at once, without a resize; the cards follow.
    void thumbnailSizeRecountsAtOnce() {
        ViewWorkspace view(6);
        AppState& state = view.state;
        const QList<QUuid>& ids = view.ids;
        PageGridView grid(state);
        showAt(grid, QSize(800, 2000));
        QCOMPARE(state.gridColumns(), 4);
        QCOMPARE(grid.cell(ids[4])->y() > grid.cell(ids[0])->y(), true);
        state.setThumbnailSize(110);
        QCOMPARE(state.gridColumns(), 6);
        QCOMPARE(grid.cell(ids[5])->y(), grid.cell(ids[0])->y());
        QVERIFY(grid.cell(ids[1])->x() > grid.cell(ids[0])->x());
    }

    void clicks_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        QTest::newRow("plain click opens the page")
            << QStringLiteral("sel=1 2") << 3 << none
            << QStringLiteral("sel=3|focus=3|anchor=3|edit=3|crop=0");
        QTest::newRow("ctrl-click adds without opening")
            << QStringLiteral("sel=1|anchor=1") << 3 << ctrl
            << QStringLiteral("sel=1 3|focus=3|anchor=3|edit=-|crop=0");
        QTest::newRow("ctrl-click removes a selected page")
            << QStringLiteral("sel=1 3|anchor=1") << 3 << ctrl
            << QStringLiteral("sel=1|focus=3|anchor=3|edit=-|crop=0");
        QTest::newRow("shift-click selects the range from the anchor")
            << QStringLiteral("sel=2|anchor=2") << 5 << shift
            << QStringLiteral("sel=2 3 4 5|focus=5|anchor=2|edit=-|crop=0");
        QTest::newRow("background click clears the selection only")
            << QStringLiteral("sel=2 4|focus=4|anchor=2") << 0 << none
            << QStringLiteral("sel=-|focus=4|anchor=2|edit=-|crop=0");
    }
    void clicks() {
        QFETCH(QString, setup);
        QFETCH(int, card);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        ViewWorkspace view(6);
        AppState& state = view.state;
        const QList<QUuid>& ids = view.ids;
        arrange(state, ids, setup);
        PageGridView grid(state);
        showAt(grid, QSize(800, 1200));
        const auto keys = Qt::KeyboardModifiers(modifiers);
        if (card == 0) {
            const QRect last = grid.cell(ids.last())->geometry();
            QTest::mouseClick(grid.widget(), Qt::LeftButton, keys,
                              last.bottomRight() + QPoint(8, 8));
        } else {
            PageCell* target = grid.cell(ids[card - 1]);
            // Between the thumbnail and its label still belongs to the card.
            const int gap = target->label().y() - 3;
            QTest::mouseClick(target, Qt::LeftButton, keys, QPoint(target->width() / 2, gap));
        }
        QCOMPARE(describe(state, ids), expected);
    }

    void emptyGridClickEmptiesTheSelection() {
        TestWorkspace workspace;
        AppState& state = *workspace.state;
        state.setSelection({missingID()});
        PageGridView grid(state);
        showAt(grid, QSize(400, 300));
        QTest::mouseClick(grid.widget(), Qt::LeftButton, {}, QPoint(200, 150));
        QVERIFY(state.selection().isEmpty());
    }

    // Cards keep their thumbnails through a reorder; selection rings and numbers follow.
    void cardsFollowTheDocument() {
        ViewWorkspace view(3);
        AppState& state = view.state;
        const QList<QUuid>& ids = view.ids;
        PageGridView grid(state);
        showAt(grid, QSize(800, 600));
        PageCell* third = grid.cell(ids[2]);
        QTRY_VERIFY(third->thumbnail().image().has_value());
        const int rendered = view.renders.renders();
        state.setSelection({ids[2]});
        state.move(ids[2], ids[0]);
        QCOMPARE(grid.cell(ids[2]), third);
        QCOMPARE(grid.cells().first(), third);
        QVERIFY(third->selected());
        QVERIFY(!grid.cell(ids[0])->selected());
        QVERIFY(third->x() < grid.cell(ids[0])->x());
        QTest::qWait(20);
        QCOMPARE(view.renders.renders(), rendered);
        state.deleteSelected();
        QCOMPARE(grid.cells().size(), 2);
        QCOMPARE(grid.cell(ids[2]), nullptr);
    }

    void textBadge_data() {
        QTest::addColumn<QString>("recognized");
        QTest::addColumn<bool>("badge");
        QTest::newRow("never recognized") << QStringLiteral("none") << false;
        QTest::newRow("current with a line") << QStringLiteral("current") << true;
        QTest::newRow("current without text") << QStringLiteral("empty") << false;
        QTest::newRow("recognized before an edit") << QStringLiteral("stale") << false;
    }
    void textBadge() {
        QFETCH(QString, recognized);
        QFETCH(bool, badge);
        ViewWorkspace view(1);
        AppState& state = view.state;
        const QList<QUuid>& ids = view.ids;
        QList<ScanPage> pages = state.document().pages();
        ScanPage& page = pages.first();
        if (recognized != QLatin1String("none")) {
            page.ocr = QList<OCRLine>();
            if (recognized != QLatin1String("empty"))
                page.ocr->append(OCRLine{QStringLiteral("Invoice"), QRectF(0, 0, 1, 0.1), 1});
            page.ocrRevision = page.revision;
            if (recognized == QLatin1String("stale"))
                page.revision = QUuid::createUuid();
        }
        state.document().setPages(pages);
        PageGridView grid(state);
        showAt(grid, QSize(400, 400));
        QCOMPARE(grid.cell(ids[0])->label().showsTextBadge(), badge);
    }

    // A page number's digits are monospaced: numbers of one length take the same room,
    // which holds all of their digits, also in a font whose figures differ in width.
    void pageNumberDigitsAreMonospaced() {
        QWidget host;
        host.setFont(QFont(QStringLiteral("D050000L"), 12));
        PageNumberLabel label(&host);
        const QFontMetricsF metrics(label.font());
        if (metrics.horizontalAdvance(QStringLiteral("17")) ==
            metrics.horizontalAdvance(QStringLiteral("22")))
            QSKIP("no font with figures of different widths");
        label.setValues(17, false, false);
        const int width = label.sizeHint().width();
        label.setValues(22, false, true);
        QCOMPARE(label.sizeHint().width(), width);
        QVERIFY(width >= metrics.horizontalAdvance(QStringLiteral("22")) + 16);
        QVERIFY(width >= metrics.horizontalAdvance(QStringLiteral("17")) + 16);
    }

    // Arrow keys move the focus; the grid scrolls the focused card into view.
    void focusedPageIsKeptInView() {
        ViewWorkspace view(60);
        AppState& state = view.state;
        const QList<QUuid>& ids = view.ids;
        PageGridView grid(state);
        showAt(grid, QSize(800, 500));
        QCOMPARE(grid.verticalScrollBar()->value(), 0);
        state.setFocusedPageID(ids[57]);
        const auto inView = [&](const QUuid& id) {
            const QRect card = grid.cell(id)->geometry();
            const int top = grid.verticalScrollBar()->value();
            return card.top() >= top && card.bottom() < top + grid.viewport()->height();
        };
        QTRY_VERIFY(inView(ids[57]));
        state.setFocusedPageID(ids[1]);
        QTRY_VERIFY(inView(ids[1]));
        // Coming on screen, the focused page is centred.
        grid.hide();
        state.setFocusedPageID(ids[30]);
        grid.show();
        const QRect card = grid.cell(ids[30])->geometry();
        const int middle = grid.verticalScrollBar()->value() + grid.viewport()->height() / 2;
        QVERIFY(qAbs(card.center().y() - middle) <= 1);
    }

    // Only cards in the visible area ask for thumbnails, and the grid takes no typed text.
    void rendersOnlyVisibleCards() {
        ViewWorkspace view(200);
        AppState& state = view.state;
        const QList<QUuid>& ids = view.ids;
        PageGridView grid(state);
        showAt(grid, QSize(800, 600));
        QTRY_VERIFY(grid.cell(ids[0])->thumbnail().image().has_value());
        QTest::qWait(20);
        QVERIFY2(view.renders.renders() <= 12, qPrintable(QString::number(view.renders.renders())));
        QVERIFY(!grid.cell(ids[199])->thumbnail().image());
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QTRY_VERIFY(grid.cell(ids[199])->thumbnail().image().has_value());
        QVERIFY(!grid.cell(ids[100])->thumbnail().image());
        grid.setFocus();
        QVERIFY(!KeyInput::acceptsText(&grid));
    }
};

PAPERLOOM_TEST(TestPageGrid)
#include "tst_pagegrid.moc"
