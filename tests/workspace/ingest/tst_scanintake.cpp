#include "common/TestRegistry.h"
#include "engine/platform/BusyActivity.h"
#include "workspace/ingest/RawScanArchive.h"
#include "workspace/ingest/ScanIntake.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/state/Texts.h"
#include "workspace/support/FakeEngine.h"
#include "workspace/support/TestWorkspace.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>

#include <atomic>
#include <mutex>

using namespace testing;
using std::chrono::milliseconds;

namespace {

// Records every pause; runs `onPause` with the pause's number (from 1) first.
struct PauseLog {
    std::mutex mutex;
    QList<int> pauses; // in milliseconds
    std::function<void(int)> onPause;

    Sleeper sleeper() {
        return [this](milliseconds pause) {
            const std::lock_guard lock(mutex);
            pauses.append(int(pause.count()));
            if (onPause)
                onPause(int(pauses.size()));
        };
    }
};

bool writeFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = {}) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | mode) && file.write(bytes) == bytes.size();
}

QString archiveFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Paperloom/RawScans");
}

QList<int> widths(const AppState& state) {
    QList<int> result;
    for (const ScanPage& page : state.document().pages())
        result.append(page.source.width());
    return result;
}

} // namespace

class TestScanIntake : public QObject {
    Q_OBJECT

    QTemporaryDir incoming_;
    int baseline_ = 0;

    QString scanFile(const QString& name) {
        const QString path = incoming_.filePath(name);
        return writeFile(path, QByteArray(64, 'x')) ? path : QString();
    }

private Q_SLOTS:
    void init() {
        clearUserDefaults();
        clearLog();
        QDir(archiveFolder()).removeRecursively();
        QFile::remove(archiveFolder());
        baseline_ = BusyActivity::shared().count();
    }

    void cleanup() { QTRY_COMPARE(BusyActivity::shared().count(), baseline_); }

    void settleWait_data() {
        QTest::addColumn<int>("initialSize");
        QTest::addColumn<int>("growingPauses");
        QTest::addColumn<int>("pauses");
        QTest::newRow("settled at once") << 100 << 0 << 3;
        QTest::newRow("grows over two polls") << 100 << 2 << 5;
        QTest::newRow("grows from nothing") << 0 << 6 << 9;
        QTest::newRow("stays empty") << 0 << 0 << 80;
        QTest::newRow("keeps growing") << 10 << 1000 << 80;
    }

    void settleWait() {
        QFETCH(int, initialSize);
        QFETCH(int, growingPauses);
        QFETCH(int, pauses);
        const QString path = incoming_.filePath(QStringLiteral("scan-settle"));
        QVERIFY(writeFile(path, QByteArray(initialSize, 'x')));
        PauseLog log;
        log.onPause = [&](int pause) {
            if (pause <= growingPauses)
                writeFile(path, QByteArray(10, 'y'), QIODevice::Append);
        };
        QCOMPARE(ScanIntake::waitUntilWritten(path, log.sleeper()), pauses);
        QCOMPARE(log.pauses, QList<int>(pauses, 100));
    }

    void missingFileIsWaitedForUpToTheLimit() {
        PauseLog log;
        QCOMPARE(
            ScanIntake::waitUntilWritten(incoming_.filePath(QStringLiteral("gone")), log.sleeper()),
            80);
    }

    void unreadableFileIsRetriedThenReadable() {
        FakeEngine engine;
        engine.scriptedLoads = {{}, {}, {LoadedImage{pageImage(60), 150}}};
        PauseLog pauses;
        TestWorkspace workspace(engine.imaging(), engine.recognition(), pauses.sleeper());
        const QString path = scanFile(QStringLiteral("scan-retry"));
        workspace.scanner->onPageScanned(path, 200);
        QTRY_COMPARE(workspace.state->document().pages().size(), 1);
        QCOMPARE(int(engine.loads), 3);
        QCOMPARE(logLines().filter(QStringLiteral("page not readable yet, retry")),
                 (QStringList{QStringLiteral("page not readable yet, retry 1"),
                              QStringLiteral("page not readable yet, retry 2")}));
        QCOMPARE(pauses.pauses, (QList<int>{100, 100, 100, 500, 500}));
        const ScanPage page = workspace.state->document().pages().first();
        QCOMPARE(page.dpi, 200.0);
        QCOMPARE(page.origin, QStringLiteral("Scanner"));
        QVERIFY(!QFile::exists(path));
        QVERIFY(QFile::exists(archiveFolder() + QStringLiteral("/scan-retry")));
    }

    void neverReadableFileGivesNoPage() {
        FakeEngine engine;
        TestWorkspace workspace(engine.imaging(), engine.recognition());
        const QString path = scanFile(QStringLiteral("scan-broken"));
        workspace.scanner->onPageScanned(path, 300);
        QTRY_VERIFY(workspace.state->pipelineIdle());
        QCOMPARE(int(engine.loads), 5);
        QCOMPARE(logLines().filter(QStringLiteral("page not readable yet, retry")).size(), 4);
        QVERIFY(workspace.state->document().pages().isEmpty());
        QVERIFY(!workspace.state->toast());
        // Archived, so the scanner's file can go.
        QVERIFY(QFile::exists(archiveFolder() + QStringLiteral("/scan-broken")));
        QVERIFY(!QFile::exists(path));
    }

    void unreadableFileThatCannotBeArchivedIsKept() {
        QVERIFY(QDir().mkpath(QFileInfo(archiveFolder()).path()));
        QVERIFY(writeFile(archiveFolder(), "not a folder")); // the archive cannot be made
        FakeEngine engine;
        TestWorkspace workspace(engine.imaging(), engine.recognition());
        const QString path = scanFile(QStringLiteral("scan-only-copy"));
        workspace.scanner->onPageScanned(path, 300);
        QTRY_VERIFY(workspace.state->pipelineIdle());
        QVERIFY(QFile::exists(path));
        QCOMPARE(logLines().filter(QStringLiteral("keeping")).size(), 1);
        QVERIFY(logLines().filter(QStringLiteral("keeping")).first().endsWith(path));
    }

    void onlyBackingIsAddedUntrimmedWithAToast() {
        FakeEngine engine;
        engine.scriptedLoads = {{LoadedImage{backingImage(80), 300}}};
        PageImaging imaging = engine.imaging();
        imaging.trimDarkBacking = [](const QImage& image) {
            return std::optional(image.copy(0, 0, image.width() / 2, image.height()));
        };
        TestWorkspace workspace(imaging, engine.recognition());
        workspace.scanner->onPageScanned(scanFile(QStringLiteral("scan-jam")), 300);
        QTRY_COMPARE(workspace.state->document().pages().size(), 1);
        QCOMPARE(int(engine.loads), 5);
        QCOMPARE(widths(*workspace.state), QList<int>{80}); // not cut to a sliver
        QCOMPARE(workspace.state->toast(), std::optional(texts::pageLooksEmpty()));
        QVERIFY(logLines().contains(QStringLiteral("looks like no paper; keeping untrimmed page")));
    }

    // A blank sheet from the scanner is removed again with the same toast as any blank
    // page; a sheet the intake took for no paper is announced first, and still removed
    // with that toast when it is blank.
    void blankScannedSheetIsRemovedWithItsToast_data() {
        QTest::addColumn<bool>("noPaper");
        QTest::newRow("white sheet") << false;
        QTest::newRow("taken for no paper") << true;
    }
    void blankScannedSheetIsRemovedWithItsToast() {
        QFETCH(bool, noPaper);
        FakeEngine engine;
        engine.scriptedLoads = {{LoadedImage{pageImage(90, true), 300}}};
        PageImaging imaging = engine.imaging();
        if (noPaper) // nothing but backing after trimming: the untrimmed sheet is kept
            imaging.isAllBacking = [](const QImage&) { return true; };
        TestWorkspace workspace(imaging, engine.recognition());
        AppState& state = *workspace.state;
        QTRY_VERIFY(state.visionReady());
        QList<std::optional<QString>> toasts;
        connect(&state, &AppState::toastChanged, this, [&] {
            if (state.toast())
                toasts.append(state.toast());
        });
        workspace.scanner->onPageScanned(scanFile(QStringLiteral("scan-blank")), 300);
        QTRY_COMPARE(state.toast(), std::optional(texts::removedBlankPage()));
        QVERIFY(state.document().pages().isEmpty());
        QCOMPARE(toasts.last(), std::optional(texts::removedBlankPage()));
        QCOMPARE(toasts.contains(std::optional(texts::pageLooksEmpty())), noPaper);
        state.document().undo();
        QCOMPARE(widths(state), QList<int>{90});
    }

    // Files load side by side; a later file that is read first still waits for its turn.
    void imagesOfFilesArriveInFileOrder() {
        FakeEngine engine;
        PageImaging imaging = engine.imaging();
        std::atomic<bool> secondLoaded = false;
        imaging.loadImages = [&](const QString& path) {
            if (path.endsWith(QLatin1String("scan-b"))) {
                secondLoaded = true;
                return QList<LoadedImage>{LoadedImage{pageImage(12), 240}};
            }
            // The second file is read meanwhile.
            for (QDeadlineTimer limit(5000); !secondLoaded && !limit.hasExpired();)
                QThread::msleep(5);
            return QList<LoadedImage>{LoadedImage{pageImage(10), 150},
                                      LoadedImage{pageImage(11), 150}};
        };
        imaging.trimDriverPadding = [](const QImage& image) {
            return std::optional(image.copy(0, 0, image.width(), image.height() - 4));
        };
        TestWorkspace workspace(imaging, engine.recognition());
        workspace.scanner->onPageScanned(scanFile(QStringLiteral("scan-a")), 200);
        workspace.scanner->onPageScanned(scanFile(QStringLiteral("scan-b")), 0);
        QTRY_COMPARE(workspace.state->document().pages().size(), 3);
        QVERIFY(secondLoaded);
        QCOMPARE(widths(*workspace.state), (QList<int>{10, 11, 12}));
        const QList<ScanPage> pages = workspace.state->document().pages();
        QCOMPARE(pages[0].source.height(), 36); // trimmed
        QCOMPARE(pages[1].dpi, 200.0);
        QCOMPARE(pages[2].dpi, 240.0); // the scanner gave none: the file's own
        QCOMPARE(logLines().filter(QStringLiteral("raw image")),
                 (QStringList{QStringLiteral("raw image 10 x 40 bpc 8 bpp 8 alpha 0 model 0"),
                              QStringLiteral("raw image 11 x 40 bpc 8 bpp 8 alpha 0 model 0"),
                              QStringLiteral("raw image 12 x 40 bpc 8 bpp 8 alpha 0 model 0")}));
    }

    // A burst of files never has more than a few of them loaded ahead of their turn.
    void filesLoadedAheadAreBounded() {
        FakeEngine engine;
        PageImaging imaging = engine.imaging();
        std::atomic<int> loading = 0, most = 0;
        imaging.loadImages = [&](const QString& path) {
            const int now = ++loading;
            for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            QThread::msleep(50);
            --loading;
            return QList<LoadedImage>{LoadedImage{pageImage(path.back().digitValue() + 10), 300}};
        };
        TestWorkspace workspace(imaging, engine.recognition());
        for (int i = 0; i < 8; ++i)
            workspace.scanner->onPageScanned(scanFile(QStringLiteral("scan-%1").arg(i)), 300);
        QTRY_COMPARE(workspace.state->document().pages().size(), 8);
        QVERIFY(most > 1);
        QVERIFY(most <= ScanIntake::maxFilesAhead);
        QCOMPARE(widths(*workspace.state), (QList<int>{10, 11, 12, 13, 14, 15, 16, 17}));
    }

    void archiveKeepsTheTenNewest() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("deep/RawScans"));
        QHash<QString, std::optional<QDateTime>> dates;
        const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
        const RawScanArchive archive(folder, [&](const QFileInfo& entry) {
            return dates.value(entry.fileName(), start.addDays(100));
        });
        for (int i = 0; i < 10; ++i) {
            const QString name = QStringLiteral("old-%1").arg(i);
            QVERIFY(writeFile(root.filePath(name), "old"));
            dates[name] = i == 4 ? std::nullopt : std::optional(start.addDays(i));
            QVERIFY(archive.keep(root.filePath(name)));
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 10);

        QVERIFY(writeFile(root.filePath(QStringLiteral("new-1")), "new"));
        QVERIFY(archive.keep(root.filePath(QStringLiteral("new-1"))));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/old-4"))); // no date: oldest
        QVERIFY(writeFile(root.filePath(QStringLiteral("new-2")), "new"));
        QVERIFY(archive.keep(root.filePath(QStringLiteral("new-2"))));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/old-0")));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 10);
        QVERIFY(QFile::exists(root.filePath(QStringLiteral("new-2")))); // the original stays

        // A name already archived keeps its older copy.
        QVERIFY(writeFile(root.filePath(QStringLiteral("new-2")), "newer"));
        QVERIFY(!archive.keep(root.filePath(QStringLiteral("new-2"))));
        QFile kept(folder + QStringLiteral("/new-2"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("new"));
    }

    void standardArchiveStaysAtTen() {
        for (int i = 0; i < 12; ++i) {
            const QString path = scanFile(QStringLiteral("scan-%1").arg(i));
            QVERIFY(AppState::keepRawCopy(path));
        }
        QCOMPARE(QDir(archiveFolder()).entryList(QDir::Files).size(), 10);
        QVERIFY(QFile::exists(archiveFolder() + QStringLiteral("/scan-11")));
    }
};

PAPERLOOM_TEST(TestScanIntake)
#include "tst_scanintake.moc"
