#include "shell/sidebar/SidebarSection.h"

#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int boxRadius = 7;

QFont headerFont(const QFont& base) {
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

QLabel* sidebarStyle::secondaryText(const QString& text, double scale) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    if (scale != 1.0) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        label->setFont(font);
    }
    return label;
}

QString sidebarStyle::literalTitle(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

SidebarSection::SidebarSection(const QString& title, QWidget* parent) : QWidget(parent) {
    title_ = new QLabel(title);
    title_->setObjectName(QStringLiteral("sectionTitle"));
    title_->setFont(headerFont(title_->font()));
    title_->setForegroundRole(QPalette::PlaceholderText);
    title_->setContentsMargins(4, 0, 0, 0);

    box_ = new QWidget;
    box_->setObjectName(QStringLiteral("sectionBox"));
    form_ = new QFormLayout(box_);
    form_->setContentsMargins(8, 8, 8, 8);
    form_->setHorizontalSpacing(6);
    form_->setVerticalSpacing(8);
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A row too wide for a narrow column puts its control under its label, never cut.
    form_->setRowWrapPolicy(QFormLayout::WrapLongRows);

    footer_ = sidebarStyle::secondaryText(QString(), sidebarStyle::captionScale);
    footer_->setObjectName(QStringLiteral("sectionFooter"));
    footer_->setContentsMargins(4, 0, 4, 0);
    footer_->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(title_);
    column->addWidget(box_);
    column->addWidget(footer_);
}

QString SidebarSection::title() const {
    return title_->text();
}

void SidebarSection::setTitle(const QString& title) {
    title_->setText(title);
    if (disclosure_)
        disclosure_->setText(title);
}

void SidebarSection::setFooter(const QString& text) {
    footer_->setText(text);
    footer_->setVisible(!text.isEmpty() && expanded_);
}

void SidebarSection::makeCollapsible(bool expanded) {
    if (!disclosure_) {
        disclosure_ = new QToolButton;
        disclosure_->setObjectName(QStringLiteral("disclosure"));
        disclosure_->setText(title_->text());
        disclosure_->setFont(title_->font());
        QPalette header = disclosure_->palette();
        header.setColor(QPalette::ButtonText, title_->palette().color(QPalette::PlaceholderText));
        disclosure_->setPalette(header);
        disclosure_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        disclosure_->setAutoRaise(true);
        disclosure_->setFocusPolicy(Qt::TabFocus);
        connect(disclosure_, &QToolButton::clicked, this, [this] {
            setExpanded(!expanded_);
            Q_EMIT expandedChanged(expanded_);
        });
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, disclosure_, 0, Qt::AlignLeft);
        title_->hide();
    }
    expanded_ = expanded;
    applyExpanded();
}

void SidebarSection::setExpanded(bool expanded) {
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    applyExpanded();
}

void SidebarSection::applyExpanded() {
    if (disclosure_) {
        disclosure_->setArrowType(expanded_ ? Qt::DownArrow : Qt::RightArrow);
    }
    box_->setVisible(expanded_);
    footer_->setVisible(expanded_ && !footer_->text().isEmpty());
}

// The box is drawn a shade lighter than the window behind it, with a fine outline.
void SidebarSection::paintEvent(QPaintEvent*) {
    if (!box_->isVisible())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(box_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor outline = palette().color(QPalette::Mid);
    outline.setAlpha(140);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(palette().color(QPalette::Window).lighter(104));
    painter.drawRoundedRect(area, boxRadius, boxRadius);
}
