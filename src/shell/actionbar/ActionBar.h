#pragma once

#include "shell/app/ShellActions.h"

#include <QStringList>
#include <QWidget>

class AppState;
class BarPushButton;
class BarToolButton;
class QLabel;
class QSlider;

// The bar under the page area while there are pages: "Clear All", the summary of pages,
// selection and saved state, the thumbnail size (while the grid is shown), "Print",
// "Share" and the save button. It takes the first of three arrangements that fits its
// width: full labels with the slider, full labels without it, then icon-only print and
// share buttons; the last when none fits. No control is ever disabled. Where even the
// last is too wide, the summary leaves out its trailing parts (never part of a word).
//
// Thread: main thread. `state` must outlive the bar.
class ActionBar final : public QWidget {
    Q_OBJECT

public:
    enum class Arrangement { full, noSlider, compact };

    ActionBar(AppState& state, ShellActions actions, QWidget* parent = nullptr);

    Arrangement arrangement() const { return arrangement_; }
    // The arrangement chosen for `width`.
    Arrangement arrangementFor(int width) const;
    // The width the full arrangement, slider included, needs for a long typical summary
    // ("6 pages · 2 selected · 4 unsaved", "Save 2 Pages…") in the bar's fonts: what the
    // page column wants, whatever the bar shows at the moment.
    int typicalFullWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void refresh();
    void arrange();
    int naturalWidth(Arrangement arrangement) const;
    int naturalWidth(Arrangement arrangement, const QString& summary, const QString& saveTitle,
                     bool slider) const;
    int textWidth(const QString& text) const;
    bool sliderOffered() const;
    void fitSummary();

    AppState& state_;
    ShellActions actions_;
    BarPushButton* clearAll_ = nullptr;
    QLabel* summary_ = nullptr;
    QWidget* thumbnails_ = nullptr;
    QSlider* slider_ = nullptr;
    BarToolButton* print_ = nullptr;
    BarToolButton* share_ = nullptr;
    BarPushButton* save_ = nullptr;
    Arrangement arrangement_ = Arrangement::full;
    QStringList summaryParts_;
};
