#include "shell/sidebar/PhoneScanButton.h"

#include "acquisition/phone/ContinuityCameraAnchor.h"
#include "acquisition/phone/ContinuityCameraHost.h"
#include "shell/style/Icons.h"
#include "workspace/state/AppState.h"

PhoneScanButton::PhoneScanButton(AppState& state, QWidget* parent)
    : QPushButton(parent), state_(state) {
    setObjectName(QStringLiteral("phoneButton"));
    setText(tr("Scan with iPhone"));
    setIcon(icons::icon(ShellIcon::phone));
    setIconSize(QSize(20, 20));
    setMinimumHeight(36);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(helpText());
    connect(this, &QPushButton::clicked, this,
            [this] { state_.scanWithPhone(AppState::PhonePlace::sidebar); });
    ContinuityCameraHost(state_, AppState::PhonePlace::sidebar).makeView(*this);
    // Offered only while a phone capture service is plugged in: without one the menu
    // could offer nothing.
    setHidden(!ContinuityCameraAnchor::hasCaptureService());
    connect(&CaptureServiceWatch::shared(), &CaptureServiceWatch::changed, this,
            [this] { setVisible(ContinuityCameraAnchor::hasCaptureService()); });
}

QString PhoneScanButton::helpText() {
    return tr("Choose \u201CScan Documents\u201D to keep capturing pages on your iPhone until you "
              "tap \u2713, or \u201CTake Photo\u201D for a single shot. Needs the same Apple ID, "
              "Wi\u2011Fi and Bluetooth on.");
}
