#include "shell/mainwindow/ColumnSplitter.h"

#include <QEvent>

#include <algorithm>

ColumnSplitter::ColumnSplitter(QWidget* sidebar, ColumnWidths sidebarWidths, QWidget* pages,
                               QWidget* inspector, ColumnWidths inspectorWidths,
                               std::function<int()> pageWanted, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), sidebarWidths_(sidebarWidths),
      inspectorWidths_(inspectorWidths), measurePageWanted_(std::move(pageWanted)) {
    for (auto [column, widths] :
         {std::pair{sidebar, sidebarWidths_}, {inspector, inspectorWidths_}}) {
        column->setMinimumWidth(widths.minimum);
        column->setMaximumWidth(widths.maximum);
    }
    setChildrenCollapsible(false);
    addWidget(sidebar);
    addWidget(pages);
    addWidget(inspector);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setStretchFactor(2, 0);
    setSizes({sidebarWidths_.ideal, pages->sizeHint().width(), inspectorWidths_.ideal});
    connect(this, &QSplitter::splitterMoved, this, [this] { userSized_ = true; });
}

QList<int> ColumnSplitter::fit(int available, int pageWanted, ColumnWidths sidebar,
                               std::optional<ColumnWidths> inspector) {
    const int inspectorIdeal = inspector ? inspector->ideal : 0;
    const int inspectorRoom = inspector ? inspector->ideal - inspector->minimum : 0;
    const int sidebarRoom = sidebar.ideal - sidebar.minimum;
    const int shortBy = sidebar.ideal + inspectorIdeal + std::max(pageWanted, 0) - available;
    const int given = std::clamp(shortBy, 0, sidebarRoom + inspectorRoom);
    // Half each, the rest from the other where one reaches its minimum.
    int fromInspector = std::min(inspectorRoom, given / 2);
    const int fromSidebar = std::min(sidebarRoom, given - fromInspector);
    fromInspector = given - fromSidebar;
    const int sidebarWidth = sidebar.ideal - fromSidebar;
    const int inspectorWidth = inspectorIdeal - fromInspector;
    return {sidebarWidth, std::max(available - sidebarWidth - inspectorWidth, 0), inspectorWidth};
}

void ColumnSplitter::setUserSizes(const QList<int>& sizes) {
    setSizes(sizes);
    userSized_ = true;
}

void ColumnSplitter::refit() {
    if (userSized_ || count() != 3)
        return;
    const bool inspectorShown = !widget(2)->isHidden();
    // The divider before a hidden column is hidden with it.
    const int available = width() - (inspectorShown ? 2 : 1) * handleWidth();
    if (!pageWanted_)
        pageWanted_ = measurePageWanted_ ? measurePageWanted_() : 0;
    setSizes(fit(available, *pageWanted_, sidebarWidths_,
                 inspectorShown ? std::optional(inspectorWidths_) : std::nullopt));
}

void ColumnSplitter::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    refit();
}

void ColumnSplitter::changeEvent(QEvent* event) {
    QSplitter::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        pageWanted_.reset();
        refit();
    }
}
