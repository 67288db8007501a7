// Paperloom's entry point.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Paperloom"));
    QApplication::setApplicationName(QStringLiteral("Paperloom"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Paperloom"));
    window.resize(1100, 720);
    window.show();
    return app.exec();
}
