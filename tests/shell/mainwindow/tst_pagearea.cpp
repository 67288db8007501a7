#include "acquisition/phone/ContinuityCameraAnchor.h"
#include "common/TestRegistry.h"
#include "common/TestSupport.h"
#include "engine/imaging/ImageProcessor.h"
#include "shell/actionbar/ActionBar.h"
#include "shell/emptystate/EmptyStateView.h"
#include "shell/mainwindow/FileDrop.h"
#include "shell/mainwindow/PageArea.h"
#include "shell/mainwindow/StatusOverlay.h"
#include "shell/sidebar/PhoneScanButton.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/support/FakeEngine.h"
#include "workspace/support/PageFixtures.h"
#include "workspace/support/TestWorkspace.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>

using Content = PageArea::Content;
Q_DECLARE_METATYPE(Content)

namespace {

using testing::strings;

QList<QUrl> fileUrls(const QString& folder, const QStringList& names) {
    QList<QUrl> urls;
    for (const QString& name : names)
        urls.append(QUrl::fromLocalFile(folder + QLatin1Char('/') + name));
    return urls;
}

} // namespace

class TestPageArea : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::clearUserDefaults(); }

    void contentFollowsTheState_data() {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<Content>("content");
        QTest::newRow("no pages") << 0 << "sel=-" << Content::emptyState;
        QTest::newRow("no pages, editor id set") << 0 << "edit=gone" << Content::emptyState;
        QTest::newRow("pages") << 3 << "sel=-" << Content::grid;
        QTest::newRow("editing a page") << 3 << "edit=2" << Content::editor;
        QTest::newRow("editing a page that is gone") << 3 << "edit=gone" << Content::grid;
    }
    void contentFollowsTheState() {
        QFETCH(int, pages);
        QFETCH(QString, setup);
        QFETCH(Content, content);
        testing::TestWorkspace w;
        PageArea area(*w.state, {});
        area.resize(800, 600);
        area.show();
        const QList<QUuid> ids = testing::addPages(*w.state, pages);
        testing::arrange(*w.state, ids, setup);
        QCOMPARE(area.content(), content);
        QCOMPARE(area.actionBar()->isVisible(), pages > 0);
        w.state->setEditingPageID(std::nullopt);
        QCOMPARE(area.content(), pages > 0 ? Content::grid : Content::emptyState);
    }

    void lastPageGoneShowsTheEmptyStateAgain() {
        testing::TestWorkspace w;
        PageArea area(*w.state, {});
        area.show();
        const QList<QUuid> ids = testing::addPages(*w.state, 1);
        QCOMPARE(area.content(), Content::grid);
        w.state->setSelection({ids[0]});
        w.state->deleteSelected();
        QCOMPARE(area.content(), Content::emptyState);
        QVERIFY(!area.actionBar()->isVisible());
    }

    void progressWinsOverToast() {
        testing::TestWorkspace w;
        PageArea area(*w.state, {});
        area.resize(800, 600);
        area.show();
        StatusOverlay& overlay = *area.overlay();
        QCOMPARE(overlay.shown(), StatusOverlay::Shown::nothing);
        w.state->flash(QStringLiteral("Saved"));
        QCOMPARE(overlay.shown(), StatusOverlay::Shown::toast);
        w.state->setBusy(QStringLiteral("Saving…"));
        QCOMPARE(overlay.shown(), StatusOverlay::Shown::progress);
        QCOMPARE(overlay.text(), QStringLiteral("Saving…"));
        w.state->setBusy(std::nullopt);
        QCOMPARE(overlay.shown(), StatusOverlay::Shown::toast);
        QCOMPARE(overlay.text(), QStringLiteral("Saved"));
        // At the bottom centre, clear of the edge, and never in the way of the mouse.
        QTRY_VERIFY(overlay.capsuleRect().bottom() <= overlay.height() - 18);
        QVERIFY(qAbs(overlay.capsuleRect().center().x() - overlay.width() / 2) <= 1);
        QVERIFY(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
        w.scheduler->advance(AppState::toastLifetime);
        QTRY_COMPARE(overlay.shown(), StatusOverlay::Shown::nothing);
    }

    void emptyStateFollowsTheScanner() {
        testing::TestWorkspace w;
        QList<AppState::PhonePlace> phones;
        ShellActions actions;
        actions.scanWithPhone = [&](AppState::PhonePlace place) { phones.append(place); };
        EmptyStateView view(*w.state, actions);
        QCOMPARE(view.hintLabel()->text(),
                 QStringLiteral("Connect or turn on your scanner, or drop images and PDFs here."));
        QVERIFY(!view.scanButton()->isEnabled());
        QVERIFY(view.phoneButton()->isEnabled());
        QVERIFY(view.importButton()->isEnabled());

        w.scanner->setSelected(ScannerDevice{QStringLiteral("test:0"), {}, {}, {}, {}, {}});
        w.scanner->setPhase(ScannerPhase{ScannerPhase::Kind::ready, 0, {}});
        QCOMPARE(view.hintLabel()->text(), EmptyStateView::scannerHintWithoutPhone());
        QVERIFY(view.scanButton()->isEnabled());
        view.scanButton()->click();
        QCOMPARE(w.scanner->scanCalls, 1);
        w.scanner->setPhase(ScannerPhase::scanning(1));
        QVERIFY(!view.scanButton()->isEnabled());
        QCOMPARE(view.hintLabel()->text(), EmptyStateView::scannerHintWithoutPhone());
        view.phoneButton()->click();
        QCOMPARE(phones, QList<AppState::PhonePlace>{AppState::PhonePlace::center});
    }

    // Phone capture is offered only while a capture service is plugged in: the empty
    // state's button and its sentence about the phone, and the sidebar's phone button.
    void phoneEntryPointsNeedACaptureService() {
        struct NoService {
            ~NoService() { ContinuityCameraAnchor::setCaptureService({}); }
        } noService;
        testing::TestWorkspace w;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* view = new EmptyStateView(*w.state, {});
        auto* sidebarButton = new PhoneScanButton(*w.state);
        column->addWidget(view);
        column->addWidget(sidebarButton);
        w.scanner->setSelected(ScannerDevice{QStringLiteral("test:0"), {}, {}, {}, {}, {}});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto offered = [&] {
            return QList<bool>{view->phoneButton()->isVisible(), sidebarButton->isVisible(),
                               view->hintLabel()->text() == EmptyStateView::scannerHint()};
        };
        QCOMPARE(offered(), (QList<bool>{false, false, false}));
        QCOMPARE(view->hintLabel()->text(), EmptyStateView::scannerHintWithoutPhone());
        QVERIFY(!view->hintLabel()->text().contains(QStringLiteral("iPhone")));
        ContinuityCameraAnchor::setCaptureService([](QMenu&, ContinuityCameraAnchor&) {});
        QCOMPARE(offered(), (QList<bool>{true, true, true}));
        ContinuityCameraAnchor::setCaptureService({});
        QCOMPARE(offered(), (QList<bool>{false, false, false}));
    }

    // The hint's lines are filled evenly: its last line is never a lone word.
    void emptyStateHintKeepsWordsTogether_data() {
        QTest::addColumn<QString>("hint");
        QTest::newRow("no scanner") << EmptyStateView::noScannerHint();
        QTest::newRow("scanner") << EmptyStateView::scannerHint();
        QTest::newRow("scanner, no phone") << EmptyStateView::scannerHintWithoutPhone();
    }
    void emptyStateHintKeepsWordsTogether() {
        QFETCH(QString, hint);
        const QFontMetrics metrics(QApplication::font());
        const int width = EmptyStateView::balancedWidth(metrics, hint, 380);
        QVERIFY(width <= 380);
        const auto lines = [&](int w) {
            return metrics.boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, hint).height() /
                   metrics.lineSpacing();
        };
        QCOMPARE(lines(width), lines(380));
        // The last line at that width holds more than one word.
        QTextLayout layout(hint, QApplication::font());
        layout.beginLayout();
        QString last;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            last = hint.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        QVERIFY2(last.contains(QLatin1Char(' ')), qPrintable(last));
    }

    void droppedFilesAreOrderedByName_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("ordered");
        QTest::newRow("numbers by value, case ignored")
            << strings({"scan 10.png", "scan 2.png", "Scan 1.png"})
            << strings({"Scan 1.png", "scan 2.png", "scan 10.png"});
        QTest::newRow("folders do not count")
            << strings({"a/b 1.png", "b/a 2.png"}) << strings({"b/a 2.png", "a/b 1.png"});
        QTest::newRow("equal names keep their order")
            << strings({"y/page.png", "x/page.png"}) << strings({"y/page.png", "x/page.png"});
    }
    void droppedFilesAreOrderedByName() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, ordered);
        QList<QUrl> urls = fileUrls(QStringLiteral("/tmp"), names);
        urls.append(QUrl(QStringLiteral("https://example.invalid/not-a-file.png")));
        QStringList expected;
        for (const QString& name : ordered)
            expected.append(QStringLiteral("/tmp/") + name);
        QCOMPARE(fileDrop::orderedFiles(urls), expected);
    }

    void droppingFilesImportsThemInNameOrder() {
        QTemporaryDir folder;
        const QStringList names =
            strings({"scan 10.png", "broken.png", "scan 2.png", "Scan 1.png"});
        for (const QString& name : names) {
            QImage image(40, 60, QImage::Format_RGB32);
            image.fill(Qt::white);
            const QString path = folder.filePath(name);
            if (name == QLatin1String("broken.png")) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("not an image");
            } else {
                QVERIFY(image.save(path));
            }
        }
        testing::FakeEngine engine;
        PageImaging imaging = engine.imaging();
        imaging.loadImages = &ImageProcessor::loadImages; // the files are read for real
        testing::TestWorkspace w(imaging, engine.recognition());
        PageArea area(*w.state, {});
        area.resize(800, 600);
        area.show();
        QMimeData data;
        data.setUrls(fileUrls(folder.path(), names));
        // As a drag does it: the area is entered (and becomes the target), then dropped on.
        QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&area, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&area, &drop);
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QTRY_COMPARE(w.state->document().pages().size(), 3);
        QStringList origins;
        for (const ScanPage& page : w.state->document().pages())
            origins.append(page.origin);
        QCOMPARE(origins, strings({"Scan 1.png", "scan 2.png", "scan 10.png"}));
    }
};

PAPERLOOM_TEST(TestPageArea)
#include "tst_pagearea.moc"
