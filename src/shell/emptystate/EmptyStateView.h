#pragma once

#include "shell/app/ShellActions.h"

#include <QWidget>

class AppState;
class QFontMetrics;
class QLabel;
class QPushButton;

// What the page area shows while there are no pages: a symbol, "No pages yet", a hint that
// depends on whether a scanner is in use, and the buttons "Scan", "Use iPhone…" and
// "Import…". Scan is disabled while no scanner is selected or a scan runs; the other two
// never are. The "Use iPhone…" button is the place from which the phone's capture menu
// opens while this view is shown. While no phone capture service is plugged in, the
// phone button and the hint's sentence about the phone are left out.
//
// Thread: main thread. `state` must outlive the view.
class EmptyStateView final : public QWidget {
    Q_OBJECT

public:
    EmptyStateView(AppState& state, ShellActions actions, QWidget* parent = nullptr);

    static QString scannerHint();             // a scanner is in use
    static QString scannerHintWithoutPhone(); // the same, without phone capture
    static QString noScannerHint();           // none is
    static int balancedWidth(const QFontMetrics& metrics, const QString& text, int maximum);

    QPushButton* scanButton() const { return scan_; }
    QPushButton* phoneButton() const { return phone_; }
    QPushButton* importButton() const { return import_; }
    QLabel* hintLabel() const { return hint_; }

private:
    void refresh();

    AppState& state_;
    ShellActions actions_;
    QLabel* hint_ = nullptr;
    QPushButton* scan_ = nullptr;
    QPushButton* phone_ = nullptr;
    QPushButton* import_ = nullptr;
};
