#include "pageviews/grid/PageNumberLabel.h"

#include "pageviews/style/MonospacedDigits.h"
#include "pageviews/style/Symbols.h"
#include "pageviews/style/ViewColors.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

constexpr int padX = 8;
constexpr int padY = 2;
constexpr int spacing = 4;

QFont captionFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 0.85);
    return font;
}

} // namespace

PageNumberLabel::PageNumberLabel(QWidget* parent) : QWidget(parent) {
    setFont(captionFont(font()));
    measure();
}

void PageNumberLabel::setValues(int number, bool textBadge, bool selected) {
    if (number == number_ && textBadge == textBadge_ && selected == selected_)
        return;
    const bool resized = QString::number(number).size() != QString::number(number_).size() ||
                         textBadge != textBadge_;
    number_ = number;
    textBadge_ = textBadge;
    selected_ = selected;
    if (resized) {
        measure();
        updateGeometry();
    }
    update();
}

QSize PageNumberLabel::sizeHint() const {
    return size_;
}

void PageNumberLabel::measure() {
    // Every number of the same length measures the same: its digits are drawn monospaced.
    const QFontMetrics metrics(font());
    int width =
        int(std::ceil(monospacedDigits::width(QFontMetricsF(font()), QString::number(number_))));
    if (textBadge_)
        width += spacing + metrics.height();
    size_ = QSize(width + 2 * padX, metrics.height() + 2 * padY);
}

QRectF PageNumberLabel::badgeRect() const {
    const int side = fontMetrics().height();
    return QRectF(width() - padX - side, padY, side, side);
}

void PageNumberLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(viewcolors::accent(palette()));
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    const QColor ink = selected_ ? QColor(Qt::white) : viewcolors::secondaryLabel(palette());
    painter.setPen(ink);
    const QRect text = rect().adjusted(padX, padY, -padX, -padY);
    monospacedDigits::draw(painter, text, QString::number(number_));
    if (textBadge_)
        symbols::paint(painter, Symbol::textViewfinder, badgeRect().adjusted(1, 1, -1, -1), ink);
}

bool PageNumberLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (textBadge_ && badgeRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), tr("Text recognized"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
