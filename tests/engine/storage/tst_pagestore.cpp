#include "common/TestRegistry.h"
#include "engine/storage/CompressedImageFile.h"
#include "engine/storage/PageStore.h"
#include "engine/storage/PageStoreFolder.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTest>

#include <limits>

namespace {

QImage picture(QImage::Format format, QSize size = QSize(97, 61)) {
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::darkBlue);
    for (int x = 0; x < size.width(); x += 7)
        painter.drawLine(x, 0, size.width() - x, size.height());
    painter.end();
    return image.convertToFormat(format);
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files);
}

int modeOf(const QString& path) {
    return int(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup |
                                                QFileDevice::ExeOther | QFileDevice::ExeGroup));
}

} // namespace

class TestPageStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Beyond the budget the pixels leave memory for a private file and come back the same,
    // with their resolution and colour space; the file is written once.
    void imagesComeBackAsTheyWere_data() {
        QTest::addColumn<QImage>("image");
        QTest::newRow("gray") << picture(QImage::Format_Grayscale8);
        QImage srgb = picture(QImage::Format_RGBA8888);
        srgb.setColorSpace(QColorSpace::SRgb);
        srgb.setDotsPerMeterX(11811);
        srgb.setDotsPerMeterY(5906);
        QTest::newRow("rgba in sRGB at 300 x 150 dpi") << srgb;
        QTest::newRow("rgb32") << picture(QImage::Format_RGB32);
        QTest::newRow("one bit") << picture(QImage::Format_Mono);
    }
    void imagesComeBackAsTheyWere() {
        QFETCH(QImage, image);
        const std::shared_ptr<PageStore> store = PageStore::make(0);
        std::shared_ptr<StoredImage> kept = store->keep(image);
        store->settle();
        QVERIFY(!kept->inMemory());
        QCOMPARE(store->residentBytes(), qint64(0));
        QVERIFY(!store->folder().isEmpty());
        QCOMPARE(modeOf(store->folder()), 0);
        QCOMPARE(filesIn(store->folder()).size(), 1);
        QCOMPARE(kept->size(), image.size());

        const QImage back = kept->image();
        QCOMPARE(back, image);
        QCOMPARE(back.format(), image.format());
        QCOMPARE(back.colorSpace(), image.colorSpace());
        QCOMPARE(back.dotsPerMeterX(), image.dotsPerMeterX());
        QCOMPARE(back.dotsPerMeterY(), image.dotsPerMeterY());
        store->settle(); // out again, without writing again
        QVERIFY(!kept->inMemory());
        QCOMPARE(filesIn(store->folder()).size(), 1);
    }

    // The files never take more than the disk ceiling, nor leave less than the margin
    // free: beyond that images stay in memory and the store says it has no room; letting a
    // page go makes room again.
    void diskLimitsKeepImagesInMemory() {
        const QImage image = picture(QImage::Format_RGBA8888, QSize(200, 200));
        const std::shared_ptr<PageStore> store = PageStore::make(0);
        store->setDiskLimits(image.sizeInBytes(), 0); // room for one image, as its pixels
        std::shared_ptr<StoredImage> first = store->keep(image);
        store->settle();
        QVERIFY(!first->inMemory());
        QVERIFY(store->diskBytes() > 0 && store->diskBytes() < image.sizeInBytes());
        QVERIFY(store->hasRoom());

        const std::shared_ptr<StoredImage> second = store->keep(image.copy());
        store->settle();
        QVERIFY(second->inMemory());
        QVERIFY(!store->hasRoom());
        QCOMPARE(second->image(), image);
        QCOMPARE(filesIn(store->folder()).size(), 1);

        first.reset(); // its file goes, and the other image may leave memory now
        store->settle();
        QVERIFY(!second->inMemory());
        QVERIFY(store->hasRoom());
        QCOMPARE(filesIn(store->folder()).size(), 1);

        store->setDiskLimits(PageStore::defaultDiskCeiling,
                             std::numeric_limits<qint64>::max() / 2); // more than any disk has
        const std::shared_ptr<StoredImage> third = store->keep(image.copy());
        store->settle();
        QVERIFY(third->inMemory());
        QVERIFY(!store->hasRoom());
    }

    // The least recently used image leaves first; the ones in use stay.
    void leastRecentlyUsedLeavesFirst() {
        const QImage image = picture(QImage::Format_Grayscale8);
        const std::shared_ptr<PageStore> store = PageStore::make(2 * image.sizeInBytes());
        const auto a = store->keep(image);
        const auto b = store->keep(image);
        const auto c = store->keep(image);
        store->settle();
        QVERIFY(!a->inMemory());
        QVERIFY(b->inMemory() && c->inMemory());
        QCOMPARE(store->residentBytes(), qint64(2 * image.sizeInBytes()));
        b->image();
        const auto d = store->keep(image);
        store->settle();
        QVERIFY(!c->inMemory());
        QVERIFY(b->inMemory() && d->inMemory());
    }

    // A file goes with the image's last holder, the folder with the store.
    void filesGoWithTheirHolders() {
        std::shared_ptr<PageStore> store = PageStore::make(0);
        auto a = store->keep(picture(QImage::Format_Grayscale8));
        auto b = store->keep(picture(QImage::Format_RGB32));
        store->settle();
        const QString folder = store->folder();
        QCOMPARE(filesIn(folder).size(), 2);
        a.reset();
        QCOMPARE(filesIn(folder).size(), 1);
        store.reset();
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(QDir(PageStoreFolder::root()).entryList(QDir::Files).isEmpty()); // no lock left
    }

    // Without a folder to write to, the images stay in memory and can still be read.
    void imagesStayWhenTheyCannotBeWritten() {
        const QByteArray cache = qgetenv("XDG_CACHE_HOME");
        const QString blocked = QDir::tempPath() + QStringLiteral("/not-a-folder");
        QFile(blocked).open(QIODevice::WriteOnly);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(blocked));
        {
            const std::shared_ptr<PageStore> store = PageStore::make(0);
            const QImage image = picture(QImage::Format_Grayscale8);
            const auto kept = store->keep(image);
            store->settle();
            QVERIFY(kept->inMemory());
            QCOMPARE(store->residentBytes(), qint64(image.sizeInBytes()));
            QCOMPARE(kept->image(), image);
        }
        qputenv("XDG_CACHE_HOME", cache);
    }

    // Folders whose process ended are removed at the next start; a running one's stays.
    void leftoversOfEndedProcessesAreRemoved() {
        const QString root = PageStoreFolder::root();
        QVERIFY(QDir().mkpath(root + QStringLiteral("/ended")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/unlocked")));
        QFile page(root + QStringLiteral("/ended/1.page"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        QFile lock(root + QStringLiteral("/ended.lock")); // its holder has let go
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        const std::unique_ptr<PageStoreFolder> running = PageStoreFolder::make();
        QVERIFY(running);

        QCOMPARE(PageStoreFolder::removeLeftovers(), 2);
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/ended")));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/ended.lock")));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/unlocked")));
        QVERIFY(QFileInfo(running->path()).isDir());
        QCOMPARE(modeOf(running->path()), 0);
    }

    // A file that is not one of ours, or is cut short, reads as nothing.
    void foreignFilesReadAsNothing() {
        const QString path = QDir::tempPath() + QStringLiteral("/cut.page");
        QFile::remove(path);
        QVERIFY(compressedImageFile::write(picture(QImage::Format_RGB32), path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() - 10));
        file.close();
        QVERIFY(!compressedImageFile::read(path));
        QVERIFY(!compressedImageFile::write(picture(QImage::Format_RGB32), path)); // never replaced
        QVERIFY(!compressedImageFile::read(QDir::tempPath()));
    }
};

PAPERLOOM_TEST(TestPageStore)
#include "tst_pagestore.moc"
