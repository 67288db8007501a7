#include "engine/storage/PageStore.h"

#include "engine/platform/Log.h"
#include "engine/storage/CompressedImageFile.h"
#include "engine/storage/PageStoreFolder.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace {

// The bytes free for this user on the disk that holds `path` (or, while it does not exist
// yet, the nearest folder above it); -1 when that cannot be told.
qint64 freeBytesAt(QString path) {
    while (!path.isEmpty() && !QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    const QStorageInfo disk(path);
    return disk.isValid() ? disk.bytesAvailable() : -1;
}

} // namespace

const std::shared_ptr<PageStore>& PageStore::shared() {
    static const std::shared_ptr<PageStore> store = make();
    return store;
}

std::shared_ptr<PageStore> PageStore::make(qint64 budget) {
    return std::make_shared<PageStore>(Passkey{}, budget);
}

PageStore::PageStore(Passkey, qint64 budget) : budget_(budget) {
    writer_ = std::thread([this] { writerLoop(); });
}

PageStore::~PageStore() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
    folder_.reset();
}

std::shared_ptr<StoredImage> PageStore::keep(QImage image) {
    auto stored =
        std::make_shared<StoredImage>(StoredImage::Passkey{}, std::move(image), weak_from_this());
    const std::lock_guard lock(mutex_);
    images_.emplace(stored.get(), stored);
    resident_ += stored->bytes();
    retry();
    return stored;
}

void PageStore::setBudget(qint64 bytes) {
    const std::lock_guard lock(mutex_);
    budget_ = bytes;
    retry();
}

qint64 PageStore::budget() const {
    const std::lock_guard lock(mutex_);
    return budget_;
}

void PageStore::setDiskLimits(qint64 ceiling, qint64 freeMargin) {
    const std::lock_guard lock(mutex_);
    diskCeiling_ = ceiling;
    freeMargin_ = freeMargin;
    retry();
}

qint64 PageStore::diskBytes() const {
    const std::lock_guard lock(mutex_);
    return diskBytes_;
}

bool PageStore::hasRoom() const {
    const std::lock_guard lock(mutex_);
    return fitsOnDisk(std::max<qint64>(resident_ - budget_, 0));
}

bool PageStore::fitsOnDisk(qint64 bytes) const {
    if (diskBytes_ + bytes > diskCeiling_)
        return false;
    const qint64 free = freeBytesAt(folder_ ? folder_->path() : PageStoreFolder::root());
    return free < 0 || free - bytes >= freeMargin_;
}

qint64 PageStore::residentBytes() const {
    const std::lock_guard lock(mutex_);
    return resident_;
}

void PageStore::settle() {
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return !writing_ && !hasWork(); });
}

QString PageStore::folder() const {
    const std::lock_guard lock(mutex_);
    return folder_ ? folder_->path() : QString();
}

void PageStore::readBack(qint64 bytes) {
    const std::lock_guard lock(mutex_);
    resident_ += bytes;
    retry();
}

void PageStore::forget(StoredImage* image, bool resident) {
    const std::lock_guard lock(mutex_);
    images_.erase(image);
    if (resident)
        resident_ -= image->bytes();
    if (image->fileBytes_ > 0) {
        diskBytes_ -= image->fileBytes_;
        retry(); // room on the disk again
    }
}

void PageStore::retry() {
    stuck_ = false;
    if (hasWork())
        wake_.notify_one();
}

bool PageStore::hasWork() const {
    return !stuck_ && resident_ > budget_;
}

void PageStore::writerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || hasWork(); });
        if (stopping_)
            return;
        std::shared_ptr<StoredImage> oldest = leastRecentlyUsed();
        if (!oldest) {
            stuck_ = true;
            settled_.notify_all();
            continue;
        }
        writing_ = true;
        lock.unlock();
        moveOut(*oldest);
        oldest.reset(); // may be the last holder: its destructor takes the lock
        lock.lock();
        writing_ = false;
        if (!hasWork())
            settled_.notify_all();
    }
}

std::shared_ptr<StoredImage> PageStore::leastRecentlyUsed() const {
    std::shared_ptr<StoredImage> oldest;
    quint64 oldestUse = 0;
    for (const auto& [raw, weak] : images_) {
        if (!raw->resident_ || !raw->writable_)
            continue;
        const quint64 use = raw->lastUse_;
        if (oldest && use >= oldestUse)
            continue;
        if (std::shared_ptr<StoredImage> image = weak.lock()) {
            oldest = std::move(image);
            oldestUse = use;
        }
    }
    return oldest;
}

// Writes the image's pixels once, then lets them go unless the image was used meanwhile.
void PageStore::moveOut(StoredImage& image) {
    QImage pixels;
    QString file;
    quint64 use = 0;
    {
        const std::lock_guard lock(image.mutex_);
        pixels = image.image_;
        file = image.file_;
        use = image.lastUse_;
    }
    if (pixels.isNull())
        return;
    qint64 written = 0;
    if (file.isEmpty()) {
        {
            // The pixels as they are bound what their compressed file takes.
            const std::lock_guard lock(mutex_);
            if (!fitsOnDisk(image.bytes()))
                return diskFull(); // the mutex is held
        }
        file = nextFile();
        QString why = QStringLiteral("no folder");
        if (file.isEmpty() || !compressedImageFile::write(pixels, file, &why))
            return refuse(image, why);
        written = QFileInfo(file).size();
    }
    pixels = QImage();
    bool dropped = false;
    {
        const std::lock_guard lock(image.mutex_);
        image.file_ = file;
        if (written > 0)
            image.fileBytes_ = written;
        if (image.lastUse_ == use) {
            image.image_ = QImage();
            image.resident_ = false;
            dropped = true;
        }
    }
    if (dropped || written > 0) {
        const std::lock_guard lock(mutex_);
        if (dropped)
            resident_ -= image.bytes();
        diskBytes_ += written;
    }
}

// The image stays in memory until the disk has room again (a page let go, new limits); the
// writer rests meanwhile.
void PageStore::diskFull() {
    stuck_ = true;
    if (!toldFull_) {
        toldFull_ = true;
        scanLog("page store: pages stay in memory, the disk space for them is used up");
    }
}

QString PageStore::nextFile() {
    const std::lock_guard lock(mutex_);
    if (!folder_ && !folderRefused_) {
        QString why;
        folder_ = PageStoreFolder::make(&why);
        if (!folder_) {
            folderRefused_ = true;
            scanLog("page store: cannot make a folder:", why);
        }
    }
    if (!folder_)
        return {};
    return folder_->path() + QStringLiteral("/%1.page").arg(++files_);
}

void PageStore::refuse(StoredImage& image, const QString& why) {
    image.writable_ = false;
    const std::lock_guard lock(mutex_);
    if (!toldRefusal_) {
        toldRefusal_ = true;
        scanLog("page store: pages stay in memory, cannot write them:", why);
    }
}
