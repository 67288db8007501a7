#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class QCheckBox;
class QLabel;
class QLineEdit;

// The preferences window: the file-name template with its token help and a live example,
// "Suggest names from document contents", the default save folder with a folder chooser,
// the version and a privacy note. There is no OK or Cancel: every change is stored at once
// in the state's save options.
//
// Thread: main thread. `state` must outlive the window.
class PreferencesWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize contentSize{540, 530};

    // Asks for a folder, starting in `start`; none when the user cancels.
    using FolderChooser = std::function<std::optional<QString>(const QString& start)>;

    explicit PreferencesWindow(AppState& state, QWidget* parent = nullptr);

    // The template laid out with the sample document: "Capital Vision Care", reference
    // "5010346S", 28 October 2026 at noon on the local calendar, 2 pages, at `now`.
    static QString exampleName(const QString& nameTemplate, const QDateTime& now);
    // "Paperloom 1.2 (build 34)", "Paperloom 1.2" without a build number; "dev" stands for
    // a missing version.
    static QString versionText(const std::optional<QString>& version,
                               const std::optional<QString>& build);
    // `path` with the home folder written "~".
    static QString abbreviatedPath(const QString& path);

    // The folder panel; tests replace it.
    void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }
    // Runs the folder chooser and stores the folder chosen.
    void chooseFolder();

    void present();

Q_SIGNALS:
    // The user closed the window.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* namingSection();
    QWidget* folderSection();
    QWidget* versionSection();
    QWidget* privacySection();
    void refresh();

    AppState& state_;
    QLineEdit* template_ = nullptr;
    QCheckBox* smartNames_ = nullptr;
    QLabel* example_ = nullptr;
    QLabel* folder_ = nullptr;
    FolderChooser chooseFolder_;
};
