#include "acquisition/phone/ContinuityCameraAnchor.h"
#include "common/TestRegistry.h"
#include "pageviews/style/ViewColors.h"
#include "shell/actionbar/ActionBar.h"
#include "shell/app/ChoiceDialog.h"
#include "shell/mainwindow/ColumnSplitter.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/mainwindow/PageArea.h"
#include "shell/mainwindow/WindowDialogs.h"
#include "shell/sidebar/ScannerSection.h"
#include "shell/sidebar/ScannerSidebar.h"
#include "shell/sidebar/StatusRow.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/support/PageFixtures.h"
#include "workspace/support/TestWorkspace.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSplitter>
#include <QTest>

#include "pageviews/inspector/InspectorView.h"

Q_DECLARE_METATYPE(ActionBar::Arrangement)

class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::clearUserDefaults(); }

    void confirmationTitleCountsThePages_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::newRow("one") << 1 << QStringLiteral("Discard 1 unsaved page?");
        QTest::newRow("two") << 2 << QStringLiteral("Discard 2 unsaved pages?");
    }
    void confirmationTitleCountsThePages() {
        QFETCH(int, count);
        QFETCH(QString, title);
        QCOMPARE(WindowDialogs::confirmationTitle(count), title);
    }

    void clearAllConfirmationButtons_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("pagesLeft");
        QTest::addColumn<bool>("asksForSave");
        QTest::newRow("Discard Pages") << 0 << 0 << false;
        QTest::newRow("Save First…") << 1 << 2 << true;
        QTest::newRow("Cancel") << 2 << 2 << false;
    }
    void clearAllConfirmationButtons() {
        QFETCH(int, button);
        QFETCH(int, pagesLeft);
        QFETCH(bool, asksForSave);
        testing::TestWorkspace w;
        MainWindow window(*w.state, {});
        window.show();
        testing::addPages(*w.state, 2);
        QSignalSpy save(w.state.get(), &AppState::showExportChanged);
        w.state->requestClearAll();
        ChoiceDialog* dialog = window.dialogs()->confirmation();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("message"))->text(),
                 QStringLiteral("Discard 2 unsaved pages?"));
        QStringList titles;
        for (QPushButton* b : dialog->buttons())
            titles.append(b->text());
        QCOMPARE(titles, (QStringList{QStringLiteral("Discard Pages"),
                                      QStringLiteral("Save First…"), QStringLiteral("Cancel")}));
        // "Discard Pages" is drawn as the one that destroys something.
        const auto red = [](const QPushButton* b) {
            return b->palette().color(QPalette::ButtonText) == viewcolors::destructive();
        };
        QVERIFY(red(dialog->buttons()[0]));
        QVERIFY(!red(dialog->buttons()[1]) && !red(dialog->buttons()[2]));
        dialog->buttons()[button]->click();
        QCOMPARE(w.state->document().pages().size(), pagesLeft);
        QVERIFY(!w.state->confirmClear());
        QCOMPARE(!save.isEmpty(), asksForSave);
    }

    void alertIsShownUntilClosed() {
        testing::TestWorkspace w;
        MainWindow window(*w.state, {});
        window.show();
        w.state->setAlert(AppAlert::make(QStringLiteral("Scan failed"), QStringLiteral("Jammed")));
        QMessageBox* box = window.dialogs()->alertBox();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Scan failed"));
        QCOMPARE(box->informativeText(), QStringLiteral("Jammed"));
        // A newer alert replaces the one shown.
        w.state->setAlert(AppAlert::make(QStringLiteral("Couldn't save"), QStringLiteral("Full")));
        box = window.dialogs()->alertBox();
        QCOMPARE(box->text(), QStringLiteral("Couldn't save"));
        QVERIFY(w.state->alert());
        box->button(QMessageBox::Ok)->click();
        QVERIFY(!w.state->alert());
    }

    void toolbarFollowsTheEditor() {
        testing::TestWorkspace w;
        int abouts = 0;
        ShellActions actions;
        actions.openAbout = [&abouts] { ++abouts; };
        MainWindow window(*w.state, actions);
        window.show();
        const QList<QUuid> ids = testing::addPages(*w.state, 2);
        QVERIFY(!window.backAction()->isVisible());
        w.state->open(ids[1]);
        w.state->setCropMode(true);
        QVERIFY(window.backAction()->isVisible());
        QCOMPARE(window.pageArea()->content(), PageArea::Content::editor);
        window.backAction()->trigger();
        QVERIFY(!w.state->editingPageID());
        QVERIFY(!w.state->cropMode());
        QCOMPARE(window.pageArea()->content(), PageArea::Content::grid);

        QVERIFY(window.inspector()->isVisible());
        window.inspectorAction()->trigger();
        QVERIFY(!window.inspector()->isVisible());
        window.inspectorAction()->trigger();
        QVERIFY(window.inspector()->isVisible());
        for (QAction* action : window.findChildren<QAction*>()) {
            if (action->text() == QLatin1String("About") &&
                action->toolTip() == QLatin1String("About Paperloom"))
                action->trigger();
        }
        QCOMPARE(abouts, 1);
    }

    void shownWindowCanBeBroughtBack() {
        testing::TestWorkspace w;
        MainWindow window(*w.state, {});
        QVERIFY(window.minimumSize().width() >= 960);
        QVERIFY(window.minimumSize().height() >= 620);
        w.state->reopenWindowIfClosed(); // never shown: nothing to bring back
        QVERIFY(!window.isVisible());
        window.show();
        window.close();
        QVERIFY(!window.isVisible());
        w.state->reopenWindowIfClosed();
        QVERIFY(window.isVisible());
    }

    // Six pages, two selected, four unsaved, at the window's default and minimum sizes and
    // a wide one: the summary is never cut inside a word, every control of the bar is inside
    // it, and from the default size up the bar has room for the thumbnail slider. The side
    // columns stay within their widths, at their ideal widths in the wide window.
    void actionBarAtTheWindowSizes_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<ActionBar::Arrangement>("arrangement");
        QTest::newRow("default") << MainWindow::defaultSize << ActionBar::Arrangement::full;
        QTest::newRow("minimum") << MainWindow::minimumContentSize
                                 << ActionBar::Arrangement::compact;
        QTest::newRow("wide") << QSize(1400, 900) << ActionBar::Arrangement::full;
    }
    void actionBarAtTheWindowSizes() {
        QFETCH(QSize, size);
        QFETCH(ActionBar::Arrangement, arrangement);
        testing::TestWorkspace w;
        const QList<QUuid> ids = testing::addPages(*w.state, 6);
        testing::markSaved(*w.state, 2);
        w.state->setSelection({ids[3], ids[4]});
        MainWindow window(*w.state, {});
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), size);
        ActionBar* bar = window.pageArea()->actionBar();
        auto* summary = bar->findChild<QLabel*>(QStringLiteral("summary"));
        const QString whole = QStringLiteral("6 pages · 2 selected · 4 unsaved");
        QTRY_VERIFY(summary->isVisible());
        // The summary shows whole parts from the front, and all of its text.
        QVERIFY2(whole.startsWith(summary->text()) &&
                     (summary->text() == whole ||
                      whole.mid(summary->text().size()).startsWith(QStringLiteral(" · "))),
                 qPrintable(summary->text()));
        QVERIFY(summary->width() >= summary->fontMetrics().horizontalAdvance(summary->text()));
        QCOMPARE(summary->toolTip(), summary->text() == whole ? QString() : whole);
        for (const QWidget* control : bar->findChildren<QWidget*>()) {
            if (control->isVisible() && control->parentWidget() == bar)
                QVERIFY2(bar->rect().contains(control->geometry()),
                         control->metaObject()->className());
        }
        QCOMPARE(bar->arrangement(), arrangement);
        QCOMPARE(bar->findChild<QSlider*>()->isVisible(),
                 arrangement == ActionBar::Arrangement::full);

        const int sidebar = window.scannerSidebar()->width();
        const int inspector = window.inspector()->width();
        QVERIFY2(sidebar >= 260 && sidebar <= 290, qPrintable(QString::number(sidebar)));
        QVERIFY2(inspector >= 250 && inspector <= 280, qPrintable(QString::number(inspector)));
        if (size.width() >= 1400)
            QCOMPARE(QList<int>({sidebar, inspector}), QList<int>({290, 280}));
        if (size == MainWindow::minimumContentSize)
            QCOMPARE(QList<int>({sidebar, inspector}), QList<int>({260, 250}));
    }

    // The side columns give up width, evenly and down to their minimums, before the page
    // column goes below what it wants; the page column takes every pixel beyond that.
    void sideColumnsGiveWayFirst_data() {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<bool>("inspector");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("room to spare") << 1500 << 700 << true << QList<int>{290, 930, 280};
        QTest::newRow("exactly enough") << 1270 << 700 << true << QList<int>{290, 700, 280};
        QTest::newRow("short by one") << 1269 << 700 << true << QList<int>{289, 700, 280};
        QTest::newRow("short by 41") << 1229 << 700 << true << QList<int>{269, 700, 260};
        QTest::newRow("both at their minimums") << 1210 << 700 << true << QList<int>{260, 700, 250};
        QTest::newRow("page column gives way last")
            << 950 << 700 << true << QList<int>{260, 440, 250};
        QTest::newRow("inspector hidden") << 980 << 700 << false << QList<int>{280, 700, 0};
        QTest::newRow("inspector hidden, narrow") << 800 << 700 << false << QList<int>{260, 540, 0};
        QTest::newRow("nothing wanted") << 900 << 0 << true << QList<int>{290, 330, 280};
    }
    void sideColumnsGiveWayFirst() {
        QFETCH(int, available);
        QFETCH(int, wanted);
        QFETCH(bool, inspector);
        QFETCH(QList<int>, widths);
        const ColumnWidths inspectorWidths{250, 280, 340};
        QCOMPARE(ColumnSplitter::fit(available, wanted, {260, 290, 360},
                                     inspector ? std::optional(inspectorWidths) : std::nullopt),
                 widths);
    }

    // Hiding the inspector gives its width back: the sidebar returns to its ideal width.
    void inspectorToggleFitsTheColumnsAgain() {
        testing::TestWorkspace w;
        testing::addPages(*w.state, 2);
        MainWindow window(*w.state, {});
        window.resize(MainWindow::defaultSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int fitted = window.scannerSidebar()->width();
        QVERIFY(fitted < 290);
        window.inspectorAction()->trigger();
        QVERIFY(!window.inspector()->isVisible());
        QTRY_COMPARE(window.scannerSidebar()->width(), 290);
        window.inspectorAction()->trigger();
        QTRY_COMPARE(window.scannerSidebar()->width(), fitted);
        QVERIFY(window.inspector()->width() >= 250);
    }

    // Widths the user set are kept when the window grows; widths the window fitted itself
    // are not stored when it closes.
    void userColumnWidthsAreKept() {
        testing::TestWorkspace w;
        testing::addPages(*w.state, 2);
        {
            MainWindow fitted(*w.state, {});
            fitted.show();
            QVERIFY(QTest::qWaitForWindowExposed(&fitted));
            fitted.close();
        }
        QVERIFY(!QSettings().contains(QStringLiteral("Paperloom.mainWindowColumns")));

        QSettings().setValue(QStringLiteral("Paperloom.mainWindowColumns"),
                             QStringLiteral("330,600,300"));
        MainWindow window(*w.state, {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(1500, 900);
        QTRY_COMPARE(window.width(), 1500);
        QCOMPARE(window.scannerSidebar()->width(), 330);
        QCOMPARE(window.inspector()->width(), 300);
    }

    void firstColumnIsTheScannerSidebar() {
        testing::TestWorkspace w;
        MainWindow window(*w.state, {});
        const auto* splitter = qobject_cast<QSplitter*>(window.centralWidget());
        QVERIFY(splitter);
        QCOMPARE(splitter->widget(0), static_cast<QWidget*>(window.scannerSidebar()));
        // Three columns and nothing else: the page column takes what the others leave.
        QCOMPARE(splitter->count(), 3);
        QVERIFY(window.findChild<ContinuityCameraAnchor*>(QString(), Qt::FindDirectChildrenOnly));
        w.scanner->setPhase(ScannerPhase::failed(QStringLiteral("Cover open")));
        QCOMPARE(window.scannerSidebar()->scannerSection()->statusRow()->label()->text(),
                 QStringLiteral("Cover open"));
    }
};

PAPERLOOM_TEST(TestMainWindow)
#include "tst_mainwindow.moc"
