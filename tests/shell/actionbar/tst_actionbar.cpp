#include "common/TestRegistry.h"
#include "shell/actionbar/ActionBar.h"
#include "shell/actionbar/ActionBarTexts.h"
#include "shell/actionbar/PageToolButtons.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/support/PageFixtures.h"
#include "workspace/support/TestWorkspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using Arrangement = ActionBar::Arrangement;
Q_DECLARE_METATYPE(Arrangement)

// A bar as a child of a wide window (so it takes any width it is given) for six pages,
// two of them saved and two others selected: "6 pages · 2 selected · 4 unsaved".
struct LongSummaryBar {
    LongSummaryBar() {
        const QList<QUuid> ids = testing::addPages(*w.state, 6);
        testing::markSaved(*w.state, 2);
        w.state->setSelection({ids[3], ids[4]});
        host.resize(2100, 80);
        bar = new ActionBar(*w.state, {}, &host);
        host.show();
    }
    testing::TestWorkspace w;
    QWidget host;
    ActionBar* bar = nullptr;
};

class TestActionBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::clearUserDefaults(); }

    void texts_data() {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("unsaved");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("save");
        QTest::newRow("one unsaved page") << 1 << 0 << 1 << "1 page"
                                          << "Save…";
        QTest::newRow("some selected, some unsaved")
            << 5 << 2 << 3 << "5 pages · 2 selected · 3 unsaved"
            << "Save 2 Pages…";
        QTest::newRow("all saved") << 5 << 0 << 0 << "5 pages · saved"
                                   << "Save…";
        QTest::newRow("all selected") << 5 << 5 << 5 << "5 pages · 5 selected"
                                      << "Save…";
        QTest::newRow("one selected") << 5 << 1 << 5 << "5 pages · 1 selected"
                                      << "Save…";
        QTest::newRow("no grouping") << 1234 << 0 << 1234 << "1234 pages"
                                     << "Save…";
    }
    void texts() {
        QFETCH(int, pages);
        QFETCH(int, selected);
        QFETCH(int, unsaved);
        QFETCH(QString, summary);
        QFETCH(QString, save);
        QCOMPARE(actionBarTexts::countText(pages, selected, unsaved), summary);
        QCOMPARE(actionBarTexts::saveTitle(selected, pages), save);
    }

    void barShowsTheStateAndActs() {
        testing::TestWorkspace w;
        const QList<QUuid> ids = testing::addPages(*w.state, 5);
        int prints = 0;
        ShellActions actions;
        actions.printPages = [&prints] { ++prints; };
        ActionBar bar(*w.state, actions);
        w.state->setSelection(testing::pickSet(ids, QStringLiteral("2 4")));
        QCOMPARE(bar.findChild<QLabel*>(QStringLiteral("summary"))->text(),
                 QStringLiteral("5 pages · 2 selected"));
        auto* save = bar.findChild<QPushButton*>(QStringLiteral("save"));
        QCOMPARE(save->text(), QStringLiteral("Save 2 Pages…"));
        save->click();
        QVERIFY(w.state->showExport());

        bar.findChild<QSlider*>()->setValue(250);
        QCOMPARE(w.state->thumbnailSize(), 250.0);
        for (QToolButton* button : bar.findChildren<QToolButton*>()) {
            if (button->text() == QLatin1String("Print"))
                button->click();
        }
        QCOMPARE(prints, 1);
    }

    void arrangementFollowsTheWidth_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("grid") << false;
        QTest::newRow("editor") << true;
    }
    void arrangementFollowsTheWidth() {
        QFETCH(bool, editing);
        testing::TestWorkspace w;
        const QList<QUuid> ids = testing::addPages(*w.state, 3);
        if (editing)
            w.state->setEditingPageID(ids[0]);
        QWidget host; // as a child, the bar takes any width it is given
        host.resize(2100, 80);
        ActionBar& bar = *new ActionBar(*w.state, {}, &host);
        host.show();
        auto* slider = bar.findChild<QSlider*>();
        const auto showAt = [&](int width) {
            bar.resize(width, 60);
            QCoreApplication::processEvents();
        };
        showAt(2000);
        QCOMPARE(bar.arrangement(), Arrangement::full);
        QCOMPARE(slider->isVisible(), !editing);

        // The widths at which the arrangement changes fall in order.
        int noSliderFrom = 2000;
        while (noSliderFrom > 0 && bar.arrangementFor(noSliderFrom - 1) == Arrangement::full)
            --noSliderFrom;
        int compactBelow = noSliderFrom;
        while (compactBelow > 0 && bar.arrangementFor(compactBelow - 1) != Arrangement::compact)
            --compactBelow;
        QVERIFY(compactBelow > 0);
        QVERIFY(compactBelow <= noSliderFrom);
        QCOMPARE(editing, compactBelow == noSliderFrom); // without a slider the first two match

        showAt(compactBelow - 1);
        QCOMPARE(bar.arrangement(), Arrangement::compact);
        QVERIFY(!slider->isVisible());
        for (QToolButton* button : bar.findChildren<QToolButton*>())
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QVERIFY(!bar.findChild<QPushButton*>(QStringLiteral("save"))->text().isEmpty());
        QCOMPARE(bar.arrangementFor(10), Arrangement::compact); // none fits: the last
    }

    // At the narrowest width that takes an arrangement, its row is laid out without slack:
    // every control at its natural width, 12 after the summary, nothing outside the bar.
    void arrangementWidthIsTheRowsNaturalWidth_data() {
        QTest::addColumn<Arrangement>("arrangement");
        QTest::newRow("full") << Arrangement::full;
        QTest::newRow("no slider") << Arrangement::noSlider;
    }
    void arrangementWidthIsTheRowsNaturalWidth() {
        QFETCH(Arrangement, arrangement);
        LongSummaryBar fixture;
        ActionBar& bar = *fixture.bar;
        int narrowest = 2000;
        while (bar.arrangementFor(narrowest - 1) <= arrangement)
            --narrowest;
        bar.resize(narrowest, 60);
        QCoreApplication::processEvents();
        QCOMPARE(bar.arrangement(), arrangement);

        QList<QWidget*> shown;
        for (QWidget* control : bar.findChildren<QWidget*>()) {
            if (control->parentWidget() == &bar && control->isVisible())
                shown.append(control);
        }
        std::sort(shown.begin(), shown.end(),
                  [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        QCOMPARE(shown.size(), arrangement == Arrangement::full ? 6 : 5);
        for (const QWidget* control : shown)
            QVERIFY2(control->width() >= control->sizeHint().width(),
                     control->metaObject()->className());
        QCOMPARE(shown.first()->x(), 14);
        QCOMPARE(shown.last()->geometry().right() + 1, narrowest - 14);
        const QLabel* summary = bar.findChild<QLabel*>(QStringLiteral("summary"));
        QCOMPARE(shown[1], summary);
        QCOMPARE(summary->text(), QStringLiteral("6 pages · 2 selected · 4 unsaved"));
        QCOMPARE(shown[2]->x() - (summary->geometry().right() + 1), 12);
    }

    // Where even the compact arrangement is too wide, the summary leaves out its trailing
    // parts, whole, and keeps its full text in the tooltip; it is never squeezed.
    void summaryDropsTrailingParts_data() {
        QTest::addColumn<int>("shortBy");
        QTest::addColumn<QString>("shown");
        QTest::newRow("room for all") << 0 << QStringLiteral("6 pages · 2 selected · 4 unsaved");
        QTest::newRow("a little short") << 1 << QStringLiteral("6 pages · 2 selected");
        QTest::newRow("far too narrow") << 400 << QStringLiteral("6 pages");
    }
    void summaryDropsTrailingParts() {
        QFETCH(int, shortBy);
        QFETCH(QString, shown);
        LongSummaryBar fixture;
        ActionBar& bar = *fixture.bar;
        int compactFrom = 2000;
        while (compactFrom > 0 && bar.arrangementFor(compactFrom - 1) != Arrangement::compact)
            --compactFrom;
        int fitsFrom = compactFrom; // the narrowest width at which the compact bar fits
        bar.resize(fitsFrom, 60);
        auto* summary = bar.findChild<QLabel*>(QStringLiteral("summary"));
        while (summary->text().size() == 32 && fitsFrom > 1) {
            bar.resize(--fitsFrom, 60);
            QCoreApplication::processEvents();
        }
        bar.resize(fitsFrom + 1 - shortBy, 60);
        QCoreApplication::processEvents();
        QCOMPARE(summary->text(), shown);
        QCOMPARE(summary->toolTip(),
                 shortBy == 0 ? QString() : QStringLiteral("6 pages · 2 selected · 4 unsaved"));
        QVERIFY(summary->width() >= summary->fontMetrics().horizontalAdvance(shown));
    }

    // The bar's buttons are as wide as their icon and title need, with a small padding,
    // not the style's wider minimum; they still take the keyboard focus, "Clear All" is
    // red and the save button is the default one.
    void barButtonsAreCompact() {
        LongSummaryBar fixture;
        ActionBar& bar = *fixture.bar;
        bar.resize(2000, 60);
        QCoreApplication::processEvents();
        QCOMPARE(bar.arrangement(), Arrangement::full);
        QStringList titles;
        QAbstractButton* clearAll = nullptr;
        for (QAbstractButton* button : bar.findChildren<QAbstractButton*>()) {
            titles.append(button->text());
            if (button->text() == QLatin1String("Clear All"))
                clearAll = button;
            const int needs = button->iconSize().width() + 4 +
                              button->fontMetrics().horizontalAdvance(button->text());
            QVERIFY2(button->width() >= needs && button->width() <= needs + 12,
                     qPrintable(button->text()));
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
        }
        titles.sort();
        QCOMPARE(titles.join(QLatin1Char('|')),
                 QStringLiteral("Clear All|Print|Save 2 Pages…|Share"));
        QVERIFY(clearAll);
        QVERIFY(clearAll->width() < 80); // the style's own minimum for a push button
        QCOMPARE(clearAll->palette().color(QPalette::ButtonText), QColor(215, 0, 21));
        QVERIFY(bar.findChild<QPushButton*>(QStringLiteral("save"))->isDefault());
    }

    void pageButtonsNeedTargetPages() {
        testing::TestWorkspace w;
        const QList<QUuid> ids = testing::addPages(*w.state, 3);
        PageToolButtons buttons(*w.state);
        const auto enabled = [&] {
            return QList<bool>{
                buttons.importAction()->isEnabled(), buttons.rotateLeftAction()->isEnabled(),
                buttons.rotateRightAction()->isEnabled(), buttons.deleteAction()->isEnabled()};
        };
        QCOMPARE(enabled(), (QList<bool>{true, false, false, false}));
        w.state->setEditingPageID(ids[1]);
        QCOMPARE(enabled(), (QList<bool>{true, true, true, true}));
        buttons.deleteAction()->trigger();
        QCOMPARE(w.state->document().pages().size(), 2);
        w.state->setEditingPageID(std::nullopt);
        QCOMPARE(enabled(), (QList<bool>{true, false, false, false}));
        w.state->setSelection({ids[0]});
        QCOMPARE(enabled(), (QList<bool>{true, true, true, true}));
        QCOMPARE(buttons.rotateLeftAction()->toolTip(), QStringLiteral("Rotate left (Ctrl+[)"));
        QCOMPARE(buttons.importAction()->toolTip(), QStringLiteral("Add images or PDFs (Ctrl+O)"));
    }
};

PAPERLOOM_TEST(TestActionBar)
#include "tst_actionbar.moc"
