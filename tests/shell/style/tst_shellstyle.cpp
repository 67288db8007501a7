#include "common/TestRegistry.h"
#include "shell/style/ShellStyle.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

namespace {

// Whether any image-format plugin is loaded into this process.
bool imagePluginsLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

class TestShellStyle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The overflow chevron of the menu bar and the toolbar is drawn: making them loads no
    // image-format plugin (reading the style's own PNG would load all of them).
    void windowChromeLoadsNoImagePlugins() {
        QVERIFY(!imagePluginsLoaded());
        QApplication::setStyle(new ShellStyle);
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("File"));
        window.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Go"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!imagePluginsLoaded());
        const QIcon chevron =
            QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        QVERIFY(!chevron.pixmap(16, 16).isNull());
    }
};

PAPERLOOM_TEST(TestShellStyle)
#include "tst_shellstyle.moc"
