#include "shell/app/PaperloomApp.h"

#include "engine/storage/PageStoreFolder.h"
#include "shell/about/AboutWindow.h"
#include "shell/app/AppIdentity.h"
#include "shell/app/DisplayCheck.h"
#include "shell/app/LaunchHooks.h"
#include "shell/app/MessageLog.h"
#include "shell/app/TerminationSignals.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/preferences/PreferencesWindow.h"
#include "shell/style/Icons.h"
#include "shell/style/ShellStyle.h"
#include "workspace/services/Scheduler.h"
#include "workspace/state/ScannerController.h"

#include <QApplication>
#include <QEvent>
#include <QSessionManager>
#include <QThreadPool>
#include <QTimer>

#include <functional>

namespace {

QStringList argumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The recognizer's warm-up loads its libraries and models on other threads, which would
// compete with the window's own start: the window comes first.
AppState::Dependencies warmingUpOnRequest(AppState::Dependencies dependencies) {
    dependencies.warmUpOnRequest = true;
    return dependencies;
}

// Calls `action` once, on the turn of the event loop after `window` was first painted.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget& window, std::function<void()> action)
        : QObject(&window), action_(std::move(action)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                action_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> action_;
};

} // namespace

int PaperloomApp::main(int argc, char** argv, const ScannerFactory& makeScanner) {
    messageLog::install();
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!hasDisplay(environment, argumentList(argc, argv)))
        messageLog::exitNoDisplay();
    std::unique_ptr<QApplication> application;
    {
        const messageLog::OpeningWindowSystem opening;
        application = std::make_unique<QApplication>(argc, argv);
    }
    appIdentity::apply();
    // Page images that an earlier run left on disk when it ended without removing them.
    QThreadPool::globalInstance()->start([] { PageStoreFolder::removeLeftovers(); });
    QApplication::setWindowIcon(icons::applicationIcon());
    QApplication::setQuitOnLastWindowClosed(false);

    int status = 0;
    {
        AppState::Dependencies dependencies;
        dependencies.scanner = makeScanner();
        PaperloomApp app(std::move(dependencies));
        TerminationSignals signals;
        connect(&signals, &TerminationSignals::terminationRequested, application.get(),
                &QCoreApplication::quit);
        connect(application.get(), &QGuiApplication::commitDataRequest, &app,
                [&app](QSessionManager& manager) {
                    if (manager.allowsInteraction() && !app.guard_.shouldTerminate())
                        manager.cancel();
                    manager.release();
                });
        app.launch(environment);
        status = QApplication::exec();
    }
    return status;
}

PaperloomApp::PaperloomApp(AppState::Dependencies dependencies, QuitGuard::Ask ask)
    : guard_(std::move(ask)),
      state_(std::make_unique<AppState>(warmingUpOnRequest(std::move(dependencies)))),
      terminate_([] { QCoreApplication::quit(); }) {
    ShellActions actions;
    actions.openAbout = [this] { openAbout(); };
    actions.openPreferences = [this] { openPreferences(); };
    actions.quit = [this] { requestQuit(); };
    actions.scanWithPhone = [this](AppState::PhonePlace place) { state_->scanWithPhone(place); };
    actions.printPages = [this] { state_->printPages(); };
    if (!qobject_cast<ShellStyle*>(QApplication::style()))
        QApplication::setStyle(new ShellStyle);
    mainWindow_ = std::make_unique<MainWindow>(*state_, actions);
    new AfterFirstPaint(*mainWindow_, [this] { state_->warmUpVision(); });
    connect(mainWindow_.get(), &MainWindow::shown, this, [this] { guard_.setState(state_.get()); });
    watchWindow(*mainWindow_);
}

PaperloomApp::~PaperloomApp() {
    // The windows go before the state they show.
    preferencesWindow_.reset();
    aboutWindow_.reset();
    mainWindow_.reset();
}

void PaperloomApp::launch(const QProcessEnvironment& environment) {
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
    LaunchHooks::schedule(environment, state_->scheduler(), this,
                          {[this] { return windowsInOrder(); },
                           [this] { return mainWindow_ ? mainWindow_->menuBar() : nullptr; }});
}

AboutWindow& PaperloomApp::aboutWindow() {
    if (!aboutWindow_) {
        aboutWindow_ = std::make_unique<AboutWindow>();
        watchWindow(*aboutWindow_);
    }
    return *aboutWindow_;
}

PreferencesWindow& PaperloomApp::preferencesWindow() {
    if (!preferencesWindow_) {
        preferencesWindow_ = std::make_unique<PreferencesWindow>(*state_);
        watchWindow(*preferencesWindow_);
    }
    return *preferencesWindow_;
}

void PaperloomApp::openAbout() {
    aboutWindow().present();
}

void PaperloomApp::openPreferences() {
    preferencesWindow().present();
}

void PaperloomApp::requestQuit() {
    if (guard_.shouldTerminate() && terminate_)
        terminate_();
}

QList<QWidget*> PaperloomApp::windowsInOrder() {
    QList<QWidget*> ours = {mainWindow_.get(), aboutWindow_.get(), preferencesWindow_.get()};
    QList<QWidget*> windows;
    for (QWidget* window : ours) {
        if (window && window->isVisible())
            windows.append(window);
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && !ours.contains(window) &&
            (type == Qt::Window || type == Qt::Dialog || type == Qt::Popup))
            windows.append(window);
    }
    return windows;
}

// A window the user closes may have been the last one: that asks the application to quit.
void PaperloomApp::watchWindow(QWidget& window) {
    const auto closed = [this] {
        if (checkQueued_)
            return;
        checkQueued_ = true;
        QTimer::singleShot(0, this, &PaperloomApp::lastWindowCheck);
    };
    if (auto* main = qobject_cast<MainWindow*>(&window))
        connect(main, &MainWindow::closed, this, closed);
    else if (auto* about = qobject_cast<AboutWindow*>(&window))
        connect(about, &AboutWindow::closed, this, closed);
    else if (auto* preferences = qobject_cast<PreferencesWindow*>(&window))
        connect(preferences, &PreferencesWindow::closed, this, closed);
}

void PaperloomApp::lastWindowCheck() {
    checkQueued_ = false;
    const QList<QWidget*> windows = windowsInOrder();
    const bool anyShown = std::any_of(windows.begin(), windows.end(), [](QWidget* window) {
        return window->windowType() == Qt::Window;
    });
    if (!anyShown)
        requestQuit();
}
