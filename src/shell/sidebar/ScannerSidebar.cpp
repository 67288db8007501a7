#include "shell/sidebar/ScannerSidebar.h"

#include "shell/sidebar/PhoneScanButton.h"
#include "shell/sidebar/ProfileSection.h"
#include "shell/sidebar/ScanButton.h"
#include "shell/sidebar/ScanSettingsSection.h"
#include "shell/sidebar/ScannerSection.h"
#include "shell/sidebar/SmartProcessingSection.h"
#include "shell/sidebar/VendorOptionsSection.h"
#include "workspace/state/AppState.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

ScannerSidebar::ScannerSidebar(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("scannerSidebar"));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    scan_ = new ScanButton(state_.scanner());
    phone_ = new PhoneScanButton(state_);
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(14, 14, 14, 14);
    buttons->setSpacing(8);
    buttons->addWidget(scan_);
    buttons->addWidget(phone_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sections(), 1);
    column->addWidget(divider);
    column->addLayout(buttons);
}

QScrollArea* ScannerSidebar::sections() {
    scanner_ = new ScannerSection(state_);
    profile_ = new ProfileSection(state_);
    settings_ = new ScanSettingsSection(state_);
    vendorOptions_ = new VendorOptionsSection(state_);
    processing_ = new SmartProcessingSection(state_);

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("sidebarForm"));
    auto* stack = new QVBoxLayout(form);
    stack->setContentsMargins(8, 12, 8, 12);
    stack->setSpacing(14);
    for (QWidget* section : std::initializer_list<QWidget*>{scanner_, profile_, settings_,
                                                            vendorOptions_, processing_})
        stack->addWidget(section);
    stack->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sidebarScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);
    // The form takes the window's colour, not the scroll area's base.
    scroll->viewport()->setAutoFillBackground(false);
    form->setAutoFillBackground(false);
    return scroll;
}
