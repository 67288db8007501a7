#include "shell/mainwindow/MainWindow.h"

#include "acquisition/phone/ContinuityCameraHost.h"
#include "pageviews/inspector/InspectorView.h"
#include "pageviews/printing/PrintDialogPanel.h"
#include "shell/actionbar/ActionBar.h"
#include "shell/actionbar/PageToolButtons.h"
#include "shell/mainwindow/ColumnSplitter.h"
#include "shell/mainwindow/PageArea.h"
#include "shell/mainwindow/WindowDialogs.h"
#include "shell/menus/AppCommands.h"
#include "shell/save/ExportSheet.h"
#include "shell/sidebar/ScanButton.h"
#include "shell/sidebar/ScannerSidebar.h"
#include "shell/style/Icons.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QMimeDatabase>
#include <QScreen>
#include <QSettings>
#include <QToolBar>

namespace {

// The user's column widths, kept between runs.
const QString columnsKey = QStringLiteral("Paperloom.mainWindowColumns");

constexpr ColumnWidths sidebarWidths{260, 290, 360};
constexpr ColumnWidths inspectorWidths{250, 280, 340};

} // namespace

MainWindow::MainWindow(AppState& state, const ShellActions& actions, QWidget* parent)
    : QMainWindow(parent), state_(state), actions_(actions) {
    setWindowTitle(QStringLiteral("Paperloom"));
    setWindowIcon(icons::applicationIcon());
    setObjectName(QStringLiteral("mainWindow"));
    commands_ = new AppCommands(state_, actions, this);
    commands_->install(*menuBar());
    buildColumns();
    buildToolBar(actions);
    dialogs_ = new WindowDialogs(state_, *this);
    connect(&state_, &AppState::showExportChanged, this, &MainWindow::showSaveSheet);
    state_.outputServices().printPanel = std::make_shared<PrintDialogPanel>(this);
    state_.setOpenPanel(
        [this](const AppState::OpenPanelRequest& request) { return chooseFiles(request); });

    setMinimumSize(minimumContentSize);
    QSize size = defaultSize;
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableSize()).expandedTo(minimumContentSize);
    resize(size);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildColumns() {
    scannerSidebar_ = new ScannerSidebar(state_);
    pageArea_ = new PageArea(state_, actions_);
    inspector_ = new InspectorView(state_);
    // The page column wants room for the action bar's full arrangement.
    splitter_ =
        new ColumnSplitter(scannerSidebar_, sidebarWidths, pageArea_, inspector_, inspectorWidths,
                           [bar = pageArea_->actionBar()] { return bar->typicalFullWidth(); });
    restoreColumns();
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { storeColumns(); });
    setCentralWidget(splitter_);
    // The keyboard starts at the scan button: Space scans.
    scannerSidebar_->scanButton()->setFocus();
    // The window's own phone-capture anchor: one point at its centre, over the window
    // rather than inside the splitter, which would make it a column of its own.
    ContinuityCameraHost(state_, AppState::PhonePlace::window)
        .makeView(*this, ContinuityCameraHost::Fit::centrePoint);
}

void MainWindow::buildToolBar(const ShellActions& actions) {
    auto* toolBar = addToolBar(tr("Toolbar"));
    toolBar->setObjectName(QStringLiteral("toolbar"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    back_ = toolBar->addAction(icons::icon(ShellIcon::allPages), tr("All Pages"));
    back_->setToolTip(tr("Back to all pages"));
    connect(back_, &QAction::triggered, this, [this] {
        state_.setEditingPageID(std::nullopt);
        state_.setCropMode(false);
    });
    const auto showBack = [this] { back_->setVisible(state_.editingPageID().has_value()); };
    connect(&state_, &AppState::editingPageIDChanged, this, showBack);
    showBack();

    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(spacer);
    pageButtons_ = new PageToolButtons(state_, this);
    pageButtons_->addTo(*toolBar);
    toolBar->addSeparator();

    inspectorToggle_ = toolBar->addAction(icons::icon(ShellIcon::inspector), tr("Inspector"));
    inspectorToggle_->setToolTip(tr("Show or hide page adjustments"));
    connect(inspectorToggle_, &QAction::triggered, this, [this] {
        inspector_->setVisible(!inspector_->isVisibleTo(this));
        splitter_->refit();
    });
    QAction* about = toolBar->addAction(icons::icon(ShellIcon::about), tr("About"));
    about->setToolTip(tr("About Paperloom"));
    connect(about, &QAction::triggered, this, [open = actions.openAbout] {
        if (open)
            open();
    });
}

std::optional<QList<QUrl>> MainWindow::chooseFiles(const AppState::OpenPanelRequest& request) {
    QFileDialog panel(this, request.message);
    panel.setFileMode(QFileDialog::ExistingFiles);
    // One filter for every type the import reads, so several kinds can be chosen at once.
    QStringList patterns;
    const QMimeDatabase types;
    for (const QString& name : request.mimeTypes)
        patterns += types.mimeTypeForName(name).globPatterns();
    patterns.removeDuplicates();
    panel.setNameFilters(
        {tr("Images and PDFs (%1)").arg(patterns.join(QLatin1Char(' '))), tr("All files (*)")});
    panel.setLabelText(QFileDialog::Accept, tr("Import"));
    if (panel.exec() != QDialog::Accepted)
        return std::nullopt;
    return panel.selectedUrls();
}

ExportSheet* MainWindow::saveSheet() const {
    return saveSheet_.data();
}

// The save sheet is shown while the state asks for it; closing it clears the request.
void MainWindow::showSaveSheet() {
    if (!state_.showExport()) {
        if (saveSheet_)
            saveSheet_->reject();
        return;
    }
    if (saveSheet_)
        return;
    saveSheet_ = new ExportSheet(state_, this);
    saveSheet_->setAttribute(Qt::WA_DeleteOnClose);
    saveSheet_->open();
}

// Widths are stored as "sidebar,pages,inspector", only while every column is shown.
void MainWindow::restoreColumns() {
    const QStringList stored = QSettings().value(columnsKey).toString().split(QLatin1Char(','));
    QList<int> sizes;
    for (const QString& item : stored) {
        bool ok = false;
        const int width = item.toInt(&ok);
        if (ok && width > 0)
            sizes.append(width);
    }
    if (sizes.size() == 3)
        splitter_->setUserSizes(sizes);
}

// Only widths the user set are kept: the fitted ones follow the window's size.
void MainWindow::storeColumns() const {
    if (!splitter_->userSized() || !inspector_->isVisibleTo(this))
        return;
    QStringList items;
    for (int width : splitter_->sizes())
        items.append(QString::number(width));
    QSettings().setValue(columnsKey, items.join(QLatin1Char(',')));
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Showing the window replaces this very action: nothing captured is used after show().
    state_.setOpenMainWindow([self = QPointer<MainWindow>(this)] {
        MainWindow* window = self.data();
        if (!window)
            return;
        window->show();
        window->raise();
        window->activateWindow();
    });
    Q_EMIT shown();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    storeColumns();
    event->accept();
    Q_EMIT closed();
}
