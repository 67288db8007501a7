/*
 * Tests the preferences window and the version texts it shares with the about window. The first
 * tests call static functions with fixed inputs: a sample file name for a template and moment, and
 * version lines for known or absent parts. The others build a real window on a test workspace,
 * drive its widgets and then read both the live state and what SettingsStore loads back, since an
 * edit has to reach the store without a closing step. TimeZone changes the environment of the
 * whole process and puts the saved value back when its scope ends.
 */
#include "common/TestRegistry.h"
#include "shell/about/AboutWindow.h"
#include "shell/preferences/PreferencesWindow.h"
#include "workspace/state/SettingsStore.h"
#include "workspace/support/TestWorkspace.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Sets TZ for as long as it lives.
class TimeZone {
public:
    explicit TimeZone(const char* zone) : saved_(qgetenv("TZ")) {
        // The C library keeps the zone it last read, so tzset() has to follow the change for local
        // time to use it.
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZone() {
        qputenv("TZ", saved_);
        tzset();
    }

private:
    QByteArray saved_;
};

// Lets a data row write a missing version or build as nullptr, which stays distinct from an empty
// string.
std::optional<QString> text(const char* value) {
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

} // namespace

class TestPreferences : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::clearUserDefaults(); }

    void exampleName_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("nameTemplate");
        QTest::addColumn<QString>("example");
        const QString standard = QStringLiteral("{docdate} {company} ({ref})");
        const QString expected = QStringLiteral("2026-10-28 Capital Vision Care (5010346S)");
        // The three zones expect the same date. The sample's document date must not pass through a
        // UTC conversion, which could move 2026-10-28 by a day at UTC+14 or UTC-11.
        QTest::newRow("default template") << "Europe/Berlin" << standard << expected;
        QTest::newRow("far east of UTC") << "Pacific/Kiritimati" << standard << expected;
        QTest::newRow("far west of UTC") << "Pacific/Pago_Pago" << standard << expected;
        QTest::newRow("pages") << "UTC" << QStringLiteral("{pages}") << QStringLiteral("2");
        // With no template the name falls back to "Scan" and the date of the moment passed in,
        // 2030-01-02, not the sample's document date.
        QTest::newRow("empty template") << "UTC" << QString() << QStringLiteral("Scan 2030-01-02");
    }
    void exampleName() {
        QFETCH(QString, zone);
        QFETCH(QString, nameTemplate);
        QFETCH(QString, example);
        const TimeZone inZone(zone.toUtf8().constData());
        // Built after the zone is set, so 09:30 is local time in the row's zone.
        const QDateTime now(QDate(2030, 1, 2), QTime(9, 30), Qt::LocalTime);
        // Only the start is compared, which leaves room for what follows the date in the fallback
        // name.
        QVERIFY(PreferencesWindow::exampleName(nameTemplate, now).startsWith(example));
    }

    void versionTexts_data() {
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<std::optional<QString>>("build");
        QTest::addColumn<QString>("preferences");
        QTest::addColumn<QString>("about");
        QTest::newRow("both") << text("1.2") << text("34") << "Paperloom 1.2 (build 34)"
                              << "Version 1.2 (build 34)";
        QTest::newRow("no build") << text("1.2") << text(nullptr) << "Paperloom 1.2"
                                  << "Version 1.2";
        // A missing version reads differently in the two windows: "dev" in preferences, a dash in
        // the about line. The build number is kept in both.
        QTest::newRow("no version") << text(nullptr) << text("7") << "Paperloom dev (build 7)"
                                    << "Version \u2014 (build 7)";
        QTest::newRow("neither") << text(nullptr) << text(nullptr) << "Paperloom dev"
                                 << "Version \u2014";
    }
    void versionTexts() {
        QFETCH(std::optional<QString>, version);
        QFETCH(std::optional<QString>, build);
        QFETCH(QString, preferences);
        QFETCH(QString, about);
        QCOMPARE(PreferencesWindow::versionText(version, build), preferences);
        QCOMPARE(AboutWindow::versionLine(version, build), about);
    }

    void everyEditIsStoredAtOnce() {
        testing::TestWorkspace w;
        PreferencesWindow window(*w.state);
        auto* nameTemplate = window.findChild<QLineEdit*>(QStringLiteral("nameTemplate"));
        QCOMPARE(nameTemplate->text(), QStringLiteral("{docdate} {company} ({ref})"));
        // With the old template selected, the first key replaces it instead of adding to it.
        nameTemplate->selectAll();
        QTest::keyClicks(nameTemplate, QStringLiteral("{pages} x"));
        QCOMPARE(SettingsStore::loadExportOptions()->nameTemplate, QStringLiteral("{pages} x"));
        // The example label follows the typing: {pages} becomes the sample's 2, so "{pages} x"
        // shows as "2 x".
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("example"))->text(),
                 QStringLiteral("2 x"));

        // The lookup gives no name and takes the first check box found, so this relies on that
        // being the smart names one. The click turns it off.
        window.findChild<QCheckBox*>()->click();
        QVERIFY(!SettingsStore::loadExportOptions()->useSmartNames);
        QVERIFY(!w.state->exportOptions().useSmartNames);
    }

    void folderChooserStoresTheFullPath() {
        testing::TestWorkspace w;
        PreferencesWindow window(*w.state);
        auto* folder = window.findChild<QLabel*>(QStringLiteral("folder"));
        QCOMPARE(folder->text(), QStringLiteral("~/Documents"));
        QString startedIn;
        std::optional<QString> answer;
        // answer is captured by reference, so changing it between calls changes what the chooser
        // returns. While it is empty, the chooser acts as cancelled.
        window.setFolderChooser([&](const QString& start) {
            startedIn = start;
            return answer;
        });
        window.chooseFolder(); // cancelled
        // The chooser gets the full path although the label shows "~/Documents".
        QCOMPARE(startedIn, QDir::homePath() + QStringLiteral("/Documents"));
        QCOMPARE(w.state->exportOptions().folderPath, ExportOptions::defaultFolderPath());

        answer = QDir::homePath() + QStringLiteral("/Scans/2026");
        window.chooseFolder();
        QCOMPARE(SettingsStore::loadExportOptions()->folderPath, *answer);
        QCOMPARE(folder->text(), QStringLiteral("~/Scans/2026"));
        // A folder outside the home directory has no part to shorten, so the label shows it
        // unchanged.
        answer = QStringLiteral("/srv/archive");
        window.chooseFolder();
        QCOMPARE(folder->text(), QStringLiteral("/srv/archive"));
    }
};

PAPERLOOM_TEST(TestPreferences)
#include "tst_preferences.moc"
