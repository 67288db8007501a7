#include "workspace/ingest/FileImport.h"

#include "engine/platform/Log.h"
#include "engine/platform/NativePath.h"
#include "engine/storage/PageStore.h"
#include "workspace/ingest/FilePages.h"
#include "workspace/ingest/PageIngest.h"
#include "workspace/state/AppState.h"
#include "workspace/state/Texts.h"

#include <QFileInfo>

#include <memory>
#include <new>

namespace {

// The pages of one imported file, read in the background when the file's turn comes,
// and what went wrong with them. Used by one thread at a time: the page chain's
// background tasks while it is read, the main thread once it is done.
class ImportedFile {
public:
    explicit ImportedFile(QString path)
        : path_(std::move(path)), name_(nativepath::displayName(QFileInfo(path_).fileName())) {}

    const QString& name() const { return name_; }

    std::optional<PageIngest::SourcePage> next() {
        if (!opened_)
            open();
        while (pages_ && index_ < pages_->count()) {
            if (!PageStore::shared()->hasRoom()) {
                roomEndedAt_ = index_ + 1;
                break;
            }
            const int number = ++index_;
            if (std::optional<PageIngest::SourcePage> page = read(number))
                return page;
        }
        finish();
        return std::nullopt;
    }

    // Nothing could be added from the file, and not for want of room.
    bool unreadable() const { return added_ == 0 && roomEndedAt_ == 0; }
    // What was lost of a file that gave pages: one sentence each, none when nothing was.
    QStringList losses() const {
        QStringList sentences;
        if (!failed_.isEmpty())
            sentences.append(texts::unreadablePages(name_, failed_));
        if (repeated_ > 0)
            sentences.append(texts::repeatedPagesLeftOut(name_, repeated_));
        if (roomEndedAt_ > 0)
            sentences.append(texts::pagesLeftOutForSpace(name_, roomEndedAt_, readable_));
        if (leftOutFrom_ > 0)
            sentences.append(texts::pagesLeftOut(name_, leftOutFrom_, total_));
        return sentences;
    }

private:
    void open() {
        opened_ = true;
        QString why;
        pages_ = FilePages::open(path_, &why);
        if (!pages_)
            scanLog("import: nothing readable in", path_, why);
    }

    std::optional<PageIngest::SourcePage> read(int number) {
        FilePages::Page page;
        try {
            page = pages_->read(number - 1);
        } catch (const std::bad_alloc&) {
            page.problem = QStringLiteral("not enough memory");
        }
        if (!page.image || page.image->isNull()) {
            scanLog("import: couldn't read page", number, "of", path_, page.problem);
            failed_.append(number);
            return std::nullopt;
        }
        ++added_;
        return PageIngest::SourcePage{std::move(*page.image), page.dpi, pages_->isPdf()};
    }

    void finish() {
        if (pages_ && roomEndedAt_ > 0) {
            readable_ = pages_->count();
            scanLog("import: left out pages", roomEndedAt_, "to", readable_, "of", path_,
                    "for want of disk space");
        }
        if (pages_ && pages_->repeated() > 0) {
            repeated_ = pages_->repeated();
            scanLog("import: left out", repeated_, "repeated listings of pages of", path_);
        }
        if (pages_ && pages_->count() < pages_->total()) {
            leftOutFrom_ = pages_->count() + 1;
            total_ = pages_->total();
            scanLog("import: left out pages", leftOutFrom_, "to", total_, "of", path_,
                    "beyond its decoding budget");
        }
        if (pages_ && added_ == 0)
            scanLog("import: nothing readable in", path_);
        pages_.reset(); // the file's data goes now, not with the last page
    }

    const QString path_;
    const QString name_;
    bool opened_ = false;
    std::unique_ptr<FilePages> pages_;
    int index_ = 0;
    int added_ = 0;
    QList<int> failed_;
    int leftOutFrom_ = 0;
    int total_ = 0;
    int roomEndedAt_ = 0; // the first page left out for want of disk space
    int readable_ = 0;
    qint64 repeated_ = 0;
};

// What one import call tells the user, file by file as each is done: the files that gave
// nothing in one toast, and what was lost of the others in the alert, added to it while
// it is still up.
struct ImportReport {
    AppState& state;
    QStringList unreadable;

    void fileDone(const ImportedFile& file) {
        if (file.unreadable()) {
            unreadable.append(file.name());
            state.flash(texts::unreadableFiles(unreadable));
            return;
        }
        const QStringList losses = file.losses();
        if (losses.isEmpty())
            return;
        QString message = losses.join(QLatin1Char(' '));
        const std::optional<AppAlert>& shown = state.alert();
        if (shown && shown->title == texts::pagesNotAddedTitle())
            message = shown->message + QLatin1Char('\n') + message;
        state.setAlert(AppAlert::make(texts::pagesNotAddedTitle(), message));
    }
};

} // namespace

FileImport::FileImport(AppState& state, PageIngest& ingest) : state_(state), ingest_(ingest) {}

QStringList FileImport::panelMimeTypes() {
    return {QStringLiteral("application/pdf"), QStringLiteral("image/png"),
            QStringLiteral("image/jpeg"),      QStringLiteral("image/tiff"),
            QStringLiteral("image/heic"),      QStringLiteral("image/heif"),
            QStringLiteral("image/bmp"),       QStringLiteral("image/gif"),
            QStringLiteral("image/webp")};
}

void FileImport::importFiles(const QStringList& paths) {
    const auto report = std::make_shared<ImportReport>(ImportReport{state_, {}});
    for (const QString& path : paths) {
        const auto file = std::make_shared<ImportedFile>(path);
        ingest_.enqueueSource([file] { return file->next(); }, file->name(), false, std::nullopt,
                              std::nullopt, [report, file] { report->fileDone(*file); });
    }
}
