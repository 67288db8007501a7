// Starts the real program on a real X server (xvfb-run) and looks at the pictures its
// snapshot hook writes: the window with six imported pages, the empty window with the
// About and preferences windows, and a clean exit when the program is asked to quit.
#include "common/TestRegistry.h"
#include "common/TestSupport.h"
#include "shell/support/SnapshotAnalysis.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <unistd.h>

namespace {

constexpr int snapshotWaitMs = 60000;
constexpr int quitWaitMs = 60000; // a loaded machine may take long to stop the X server

// Six pages of text and a frame for the window to import.
QString sixPagePdf(const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(384, 471), QPageSize::Point));
    QPainter painter(&writer);
    for (int page = 1; page <= 6; ++page) {
        if (page > 1)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
        painter.drawRect(20, 20, 340, 420);
        for (int line = 0; line < 14; ++line)
            painter.drawText(40, 80 + line * 24,
                             QStringLiteral("Page %1, line %2").arg(page).arg(line));
    }
    return path;
}

QString samplePdf(const QTemporaryDir& folder) {
    return sixPagePdf(folder.filePath(QStringLiteral("six.pdf")));
}

// Seconds a page that has arrived may still take to show its picture on a busy machine.
constexpr int renderSlackSeconds = 3;

// How many pages the program had logged as arrived long enough before the second of
// `moment` to be drawn by then, and how many up to the end of that second.
std::pair<int, int> pagesArrived(const QDateTime& moment) {
    const QString log =
        qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Paperloom/Paperloom.log");
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {0, 0};
    const QDateTime second = moment.toUTC().addMSecs(-moment.time().msec());
    int before = 0;
    int upTo = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.contains(" page processed:"))
            continue;
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(line.left(20)), Qt::ISODate);
        before += at < second.addSecs(-renderSlackSeconds) ? 1 : 0;
        upTo += at <= second ? 1 : 0;
    }
    return {before, upTo};
}

// One run of the program under xvfb-run, writing its process id to a file so that it
// alone can be asked to quit. It runs with a session bus of its own (dbus-run-session):
// without one, the first use of the session bus forks a helper to start a bus, and a
// child forked from a process with threads may hang (the address checker's allocator
// lock). The bus starts no services. Everything the run starts is one process group of
// its own, ended with the run.
class Run {
public:
    Run(const QTemporaryDir& folder, const QList<std::pair<QString, QString>>& variables,
        const QString& screen = QStringLiteral("1600x1200"))
        : pidFile_(folder.filePath(QStringLiteral("pid"))) {
        const QString busConfig = writeBusConfig(folder);
        const QString busDaemon = writeBusDaemon(folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("PIDFILE"), pidFile_);
        for (const auto& [name, value] : variables)
            environment.insert(name, value);
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process_.setProcessEnvironment(environment);
        process_.setChildProcessModifier([] { ::setpgid(0, 0); });
        process_.start(QStringLiteral("dbus-run-session"),
                       {QStringLiteral("--config-file=") + busConfig,
                        QStringLiteral("--dbus-daemon=") + busDaemon, QStringLiteral("--"),
                        QStringLiteral("xvfb-run"), QStringLiteral("-a"), QStringLiteral("-s"),
                        QStringLiteral("-screen 0 %1x24 -nolisten tcp").arg(screen),
                        QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("echo $$ > \"$PIDFILE\"; exec \"$0\""),
                        testing::paperloomBinary()});
        if (process_.waitForStarted())
            group_ = pid_t(process_.processId());
    }

    // Ends whatever is left of the run: the program, the X server, the bus, and anything
    // they started.
    ~Run() {
        if (group_ > 0)
            ::kill(-group_, SIGKILL);
        if (process_.state() != QProcess::NotRunning)
            process_.waitForFinished(5000);
    }

    // Waits until every file holds a whole picture; false when time runs out first.
    bool waitForPictures(const QStringList& paths) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < snapshotWaitMs && process_.state() == QProcess::Running) {
            const bool all = std::all_of(paths.begin(), paths.end(),
                                         [](const QString& p) { return !QImage(p).isNull(); });
            if (all)
                return true;
            QTest::qWait(200);
        }
        return false;
    }

    // Asks the program to quit as the system does; answers what went wrong, or an empty
    // text when it ended by itself with status 0.
    QString quitProblem() {
        if (!signalProgram(SIGTERM))
            return QStringLiteral("the program could not be signalled");
        if (!process_.waitForFinished(quitWaitMs))
            return QStringLiteral("the program did not end in time");
        if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0)
            return QStringLiteral("the program ended with status %1: %2")
                .arg(process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1)
                .arg(QString::fromLocal8Bit(errors()));
        return {};
    }

    QByteArray errors() { return process_.readAllStandardError(); }

private:
    // The session bus's configuration: no services to start, messages between any clients.
    static QString writeBusConfig(const QTemporaryDir& folder) {
        const QString path = folder.filePath(QStringLiteral("session-bus.conf"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                       "1.0//EN\"\n \"http://www.freedesktop.org/standards/dbus/1.0/"
                       "busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>unix:dir=" +
                       QFile::encodeName(folder.path()) +
                       "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                       "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        return path;
    }

    // The bus daemon, with its own messages (a refused file limit, …) in a log of its own
    // rather than among the program's.
    static QString writeBusDaemon(const QTemporaryDir& folder) {
        const QString path = folder.filePath(QStringLiteral("session-bus"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write("#!/bin/sh\nexec dbus-daemon \"$@\" 2>>\"$0.log\"\n");
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
        return path;
    }

    bool signalProgram(int signal) {
        QFile file(pidFile_);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const qint64 pid = file.readAll().trimmed().toLongLong();
        return pid > 0 && ::kill(pid_t(pid), signal) == 0;
    }

    QString pidFile_;
    QProcess process_;
    pid_t group_ = 0;
};

} // namespace

class TestWindowSnapshots : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

private Q_SLOTS:
    void initTestCase() {
        for (const char* tool : {"xvfb-run", "dbus-run-session"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps "
                                                "installs it)")
                                     .arg(QString::fromLatin1(tool))));
        }
    }

    void windowShowsTheImportedPages() {
        const QString shot = folder_.filePath(QStringLiteral("pages.png"));
        Run run(folder_, {{QStringLiteral("PAPERLOOM_IMPORT"), samplePdf(folder_)},
                          {QStringLiteral("PAPERLOOM_SNAPSHOT"), shot}});
        QVERIFY2(run.waitForPictures({shot}), run.errors().constData());
        const QImage picture(shot);
        QCOMPARE(picture.size(), QSize(1240, 900)); // the window's default size
        // Every page that had arrived in good time is in the grid as a picture of itself, not
        // a blank cell, and no page is shown that had not arrived. (A page's arrival is logged
        // to the second; a page that came shortly before the snapshot may still be rendering.)
        const auto [before, upTo] = pagesArrived(QFileInfo(shot).lastModified());
        const QList<testing::PageCard> cards = testing::pageCards(picture);
        QVERIFY2(cards.size() >= std::max(1, before) && cards.size() <= std::max(1, upTo),
                 qPrintable(QStringLiteral("%1 cards for %2 to %3 pages")
                                .arg(cards.size())
                                .arg(before)
                                .arg(upTo)));
        for (int i = 0; i < std::max(1, before); ++i)
            QVERIFY2(cards[i].showsContent, "a thumbnail is blank");
        QCOMPARE(run.quitProblem(), QString());
    }

    // On a screen no larger than the window's minimum size, with every page selected (a
    // longer summary): the window opens at that size and shows the pages. (How the action
    // bar fits its summary at this size is checked on the window itself.)
    void windowAtItsMinimumSize() {
        const QString shot = folder_.filePath(QStringLiteral("minimum.png"));
        Run run(folder_,
                {{QStringLiteral("PAPERLOOM_IMPORT"), samplePdf(folder_)},
                 {QStringLiteral("PAPERLOOM_SELECT_ALL"), QString()},
                 {QStringLiteral("PAPERLOOM_SNAPSHOT"), shot}},
                QStringLiteral("960x620"));
        QVERIFY2(run.waitForPictures({shot}), run.errors().constData());
        const QImage picture(shot);
        QCOMPARE(picture.size(), QSize(960, 620));
        // The page column, between the sidebar and the inspector, shows pages.
        QVERIFY(testing::colourCount(picture, QRect(320, 100, 320, 400)) >= 8);
        QCOMPARE(run.quitProblem(), QString());
    }

    void emptyWindowWithAboutAndPreferences() {
        const QString shot = folder_.filePath(QStringLiteral("empty.png"));
        const QString about = folder_.filePath(QStringLiteral("empty-1.png"));
        const QString preferences = folder_.filePath(QStringLiteral("empty-2.png"));
        Run run(folder_, {{QStringLiteral("PAPERLOOM_SNAPSHOT"), shot},
                          {QStringLiteral("PAPERLOOM_SHOW_ABOUT"), QString()},
                          {QStringLiteral("PAPERLOOM_SHOW_SETTINGS"), QString()}});
        QVERIFY2(run.waitForPictures({shot, about, preferences}), run.errors().constData());
        const QImage main(shot);
        QVERIFY(main.width() >= 960 && main.height() >= 620);
        QVERIFY(testing::pageCards(main).isEmpty());
        // The empty state's symbol, title, hint and buttons in the middle of the window.
        const QRect middle(main.width() / 3, main.height() / 3, main.width() / 3,
                           main.height() / 3);
        QVERIFY(testing::colourCount(main, middle) >= 8);
        QCOMPARE(QImage(about).width(), 400);
        QCOMPARE(QImage(preferences).size(), QSize(540, 530));
        QCOMPARE(run.quitProblem(), QString());
        QCOMPARE(run.errors(), QByteArray());
    }
};

PAPERLOOM_TEST(TestWindowSnapshots)
#include "tst_windowsnapshots.moc"
