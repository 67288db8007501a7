#pragma once

#include <QSplitter>

#include <functional>
#include <optional>

// The narrowest, preferred and widest width of a side column.
struct ColumnWidths {
    int minimum;
    int ideal;
    int maximum;
};

// The main window's three columns: a sidebar, the page column and an inspector that may
// be hidden. Until the user sets the widths, the side columns take their ideal widths
// where the page column keeps the width it wants beside them; in a narrower window they
// give up width first, evenly and down to their minimums, before the page column does.
// Widths the user set by dragging a divider, or that were restored, are kept as a splitter
// keeps them: the page column takes what the window gains or loses.
//
// Thread: main thread.
class ColumnSplitter final : public QSplitter {
    Q_OBJECT

public:
    // `pageWanted` measures the width the page column wants; it is asked once and again
    // only when the fonts or the style change.
    ColumnSplitter(QWidget* sidebar, ColumnWidths sidebarWidths, QWidget* pages, QWidget* inspector,
                   ColumnWidths inspectorWidths, std::function<int()> pageWanted,
                   QWidget* parent = nullptr);

    // Sidebar, page column and inspector widths for `available` pixels of columns (the
    // dividers excluded); no inspector when it is hidden (its width is then 0).
    static QList<int> fit(int available, int pageWanted, ColumnWidths sidebar,
                          std::optional<ColumnWidths> inspector);

    // The user's own widths, from a drag or restored; the columns keep them from now on.
    bool userSized() const { return userSized_; }
    void setUserSizes(const QList<int>& sizes);
    // Lays the columns out again after the inspector was shown or hidden.
    void refit();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ColumnWidths sidebarWidths_;
    ColumnWidths inspectorWidths_;
    std::function<int()> measurePageWanted_;
    std::optional<int> pageWanted_;
    bool userSized_ = false;
};
