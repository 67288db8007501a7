#pragma once

#include "shell/app/ShellActions.h"
#include "workspace/state/AppState.h"

#include <QMainWindow>
#include <QPointer>

class AppCommands;
class AppState;
class ColumnSplitter;
class ExportSheet;
class InspectorView;
class PageArea;
class PageToolButtons;
class QAction;
class ScannerSidebar;
class WindowDialogs;

// The main window "Paperloom": the scanner column, the page area and the inspector side by
// side (the user's column widths are remembered), the menus, and a toolbar with "All Pages"
// (while a page is open in the editor), the page buttons, "Inspector" and "About". It
// shows the workspace's questions and alert, and each time it comes on screen it gives the
// workspace the action that brings it back.
//
// Closing it only hides it: the pages live in the state, and the application decides
// whether that was its last window.
//
// Thread: main thread. `state` must outlive the window.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize minimumContentSize{960, 620};
    static constexpr QSize defaultSize{1240, 900};

    MainWindow(AppState& state, const ShellActions& actions, QWidget* parent = nullptr);
    ~MainWindow() override;

    PageArea* pageArea() const { return pageArea_; }
    AppCommands* commands() const { return commands_; }
    PageToolButtons* pageButtons() const { return pageButtons_; }
    InspectorView* inspector() const { return inspector_; }
    ScannerSidebar* scannerSidebar() const { return scannerSidebar_; }
    QAction* backAction() const { return back_; }
    QAction* inspectorAction() const { return inspectorToggle_; }
    WindowDialogs* dialogs() const { return dialogs_; }
    // The save sheet while it is open.
    ExportSheet* saveSheet() const;

Q_SIGNALS:
    // The window came on screen.
    void shown();
    // The user closed the window.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildColumns();
    void buildToolBar(const ShellActions& actions);
    void showSaveSheet();
    std::optional<QList<QUrl>> chooseFiles(const AppState::OpenPanelRequest& request);
    void restoreColumns();
    void storeColumns() const;

    AppState& state_;
    AppCommands* commands_ = nullptr;
    PageToolButtons* pageButtons_ = nullptr;
    ColumnSplitter* splitter_ = nullptr;
    ScannerSidebar* scannerSidebar_ = nullptr;
    PageArea* pageArea_ = nullptr;
    InspectorView* inspector_ = nullptr;
    QAction* back_ = nullptr;
    QAction* inspectorToggle_ = nullptr;
    WindowDialogs* dialogs_ = nullptr;
    QPointer<ExportSheet> saveSheet_;
    ShellActions actions_;
};
