#pragma once

#include "engine/storage/StoredImage.h"

#include <QImage>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

class PageStoreFolder;

// The page images of the process within a working-set budget. Beyond the budget, a writer
// thread of the store moves the least recently used images out of memory: each is written
// once, losslessly compressed, into the process's private folder (PageStoreFolder), and
// read back when it is asked for again. Images it cannot write stay in memory, said once in
// the log. The files never take more than a ceiling of disk space, nor so much that less
// than a margin stays free on their disk: beyond that, images stay in memory (said once in
// the log) and hasRoom() tells those who bring in pages to stop. The folder is removed with
// the store.
//
// Thread: any; every member may be called from several threads at once.
class PageStore : public std::enable_shared_from_this<PageStore> {
    struct Passkey {};

public:
    static constexpr qint64 defaultBudget = qint64(512) << 20;
    static constexpr qint64 defaultDiskCeiling = qint64(32) << 30;
    static constexpr qint64 defaultFreeMargin = qint64(2) << 30;

    // The store of the process, made on first use with the default budget.
    static const std::shared_ptr<PageStore>& shared();
    // A store of its own (tests).
    static std::shared_ptr<PageStore> make(qint64 budget = defaultBudget);

    PageStore(Passkey, qint64 budget);
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    // Takes `image` into the store; it is in memory until the budget moves it out.
    std::shared_ptr<StoredImage> keep(QImage image);

    void setBudget(qint64 bytes);
    qint64 budget() const;
    // At most `ceiling` bytes of files, and at least `freeMargin` bytes left free on the
    // disk that holds them.
    void setDiskLimits(qint64 ceiling, qint64 freeMargin);
    // The bytes of the files written.
    qint64 diskBytes() const;
    // Whether more pages may come in: the files written and the images in memory beyond the
    // budget (which are to be written) fit under the ceiling and leave the margin free.
    bool hasRoom() const;
    // The bytes of the images in memory.
    qint64 residentBytes() const;
    // Waits until the writer has brought the images in memory within the budget, or has
    // nothing more it can move out.
    void settle();
    // The folder the images are written to; empty until the first one is.
    QString folder() const;

private:
    friend class StoredImage;
    void readBack(qint64 bytes);
    void forget(StoredImage* image, bool resident);
    // Whether `bytes` more of files fit the disk limits; the mutex is held.
    bool fitsOnDisk(qint64 bytes) const;
    void diskFull();

    // Something changed that may let the writer move images out again; the mutex is held.
    void retry();
    bool hasWork() const;
    void writerLoop();
    std::shared_ptr<StoredImage> leastRecentlyUsed() const;
    void moveOut(StoredImage& image);
    QString nextFile();
    void refuse(StoredImage& image, const QString& why);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::unordered_map<StoredImage*, std::weak_ptr<StoredImage>> images_;
    qint64 budget_;
    qint64 resident_ = 0;
    qint64 diskCeiling_ = defaultDiskCeiling;
    qint64 freeMargin_ = defaultFreeMargin;
    qint64 diskBytes_ = 0;
    bool stopping_ = false;
    bool writing_ = false;
    bool stuck_ = false; // nothing in memory can be moved out
    std::unique_ptr<PageStoreFolder> folder_;
    bool folderRefused_ = false;
    bool toldRefusal_ = false;
    bool toldFull_ = false;
    quint64 files_ = 0;
    std::thread writer_;
};
