#pragma once

#include <QPushButton>

class AppState;

// "Scan with iPhone" under the scan button: opens the phone's capture menu at the sidebar's
// own invisible anchor, which lies behind this button, so the menu opens here. Hidden
// while no phone capture service is plugged in.
//
// Thread: main thread. `state` must outlive the button.
class PhoneScanButton final : public QPushButton {
    Q_OBJECT

public:
    explicit PhoneScanButton(AppState& state, QWidget* parent = nullptr);

    static QString helpText();

private:
    AppState& state_;
};
