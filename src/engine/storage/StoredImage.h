#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class PageStore;

// One image in the page store (PageStore): in memory, or only in its file once the store
// moved it out, or both. Shared by everything that holds the page; its file is removed
// when the last holder lets go.
//
// Thread: any; image() may be called from several threads at once.
class StoredImage {
    struct Passkey {};

public:
    StoredImage(Passkey, QImage image, std::weak_ptr<PageStore> store);
    ~StoredImage();
    StoredImage(const StoredImage&) = delete;
    StoredImage& operator=(const StoredImage&) = delete;

    // The pixels, read back from the file when they are not in memory (the image then
    // counts as used again and stays until the store needs the room); a null image when
    // the file can no longer be read.
    QImage image();
    QSize size() const { return size_; }
    // The pixels are in memory now (else only in the file).
    bool inMemory() const { return resident_; }
    qsizetype bytes() const { return bytes_; }

private:
    friend class PageStore;

    // A use number later than any before, for the store's least-recently-used order.
    static quint64 nextUse();

    const QSize size_;
    const qsizetype bytes_;
    const std::weak_ptr<PageStore> store_;
    std::mutex mutex_;
    QImage image_; // null while the pixels are only in the file
    QString file_; // empty until written
    qint64 fileBytes_ = 0;
    std::atomic<bool> resident_ = true;
    std::atomic<bool> writable_ = true; // false once writing it failed
    std::atomic<quint64> lastUse_;
};
