#include "common/TestRegistry.h"
#include "engine/platform/BusyActivity.h"
#include "engine/storage/PageStore.h"
#include "workspace/ingest/PdfFile.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/state/Texts.h"
#include "workspace/support/FakeEngine.h"
#include "workspace/support/TestWorkspace.h"

#include "common/ImageFileFixtures.h"
#include "engine/formats/ImageFrames.h"
#include "engine/formats/ImageLoader.h"
#include "engine/platform/NativePath.h"

#include <QDir>
#include <QScopeGuard>
#include <cstdio>
#include <sys/stat.h>

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace testing;

class TestFileImport : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int baseline_ = 0;

    QString path(const QString& name) const { return dir_.filePath(name); }

    // The fake image work, but reading image files for real.
    static PageImaging readingFiles(FakeEngine& engine) {
        PageImaging imaging = engine.imaging();
        imaging.loadImages = &ImageProcessor::loadImages;
        return imaging;
    }

    QString writeBytes(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path(name)
                                                                                    : QString();
    }

    QString writePng(const QString& name, int width) {
        return pageImage(width).save(path(name), "PNG") ? path(name) : QString();
    }

private Q_SLOTS:
    void init() {
        clearUserDefaults();
        baseline_ = BusyActivity::shared().count();
    }

    void cleanup() { QTRY_COMPARE(BusyActivity::shared().count(), baseline_); }

    void pdfPagesArriveAsTheyAre() {
        FakeEngine engine;
        TestWorkspace workspace(readingFiles(engine), engine.recognition());
        AppState& state = *workspace.state;
        const QString pdf = writePdf(path(QStringLiteral("three.pdf")), 3);
        QVERIFY(!pdf.isEmpty());

        state.importFiles({pdf});
        QTRY_COMPARE_WITH_TIMEOUT(state.document().pages().size(), 3, 60000);
        for (const ScanPage& page : state.document().pages()) {
            QCOMPARE(page.origin, QStringLiteral("three.pdf"));
            QCOMPARE(page.dpi, 300.0);
            QCOMPARE(page.source.size(), QSize(2550, 3300));
            QCOMPARE(page.edits, PageEdits());
        }
        QCOMPARE(int(engine.outlines), 0);
        QCOMPARE(int(engine.rotations), 0);
        QCOMPARE(int(engine.coverages), 0);
    }

    // With a working set of one page, the pages of a long document leave memory as they
    // arrive and come back as they were drawn, for recognition, for undo and for the views.
    void longDocumentsKeepTheirPagesOnDisk() {
        const std::shared_ptr<PageStore>& store = PageStore::shared();
        const qint64 budget = store->budget();
        store->setBudget(qint64(2550) * 3300 * 4);
        FakeEngine engine;
        TestWorkspace workspace(readingFiles(engine), engine.recognition());
        AppState& state = *workspace.state;
        const QString pdf = writePdf(path(QStringLiteral("long.pdf")), 5);
        state.importFiles({pdf});
        QTRY_VERIFY_WITH_TIMEOUT(state.document().pages().size() == 5 && state.pipelineIdle(),
                                 60000);
        store->settle();
        QCOMPARE(QDir(store->folder()).entryList(QDir::Files).size(), 4); // one stays
        QVERIFY(store->residentBytes() <= store->budget());

        state.document().undo(); // the last page's arrival
        state.document().redo();
        const std::unique_ptr<PdfFile> file = PdfFile::open(pdf);
        const QList<ScanPage> pages = state.document().pages();
        for (int i = 0; i < 5; ++i) {
            QVERIFY(pages[i].hasCurrentOCR());
            QCOMPARE(pages[i].source.image(), AppState::rasterize(*file, i, 300).value());
        }
        store->setBudget(budget);
    }

    void pdfPagesAreDrawnOneAtATimeInTheirTurn() {
        FakeEngine engine;
        engine.slowWidth = 31;
        engine.slowOutline.close();
        TestWorkspace workspace(engine.imaging(), engine.recognition());
        AppState& state = *workspace.state;
        const QString pdf = writePdf(path(QStringLiteral("many.pdf")), 5);
        state.ingest(pageImage(31), 300, QStringLiteral("Scanner"), true);
        state.importFiles({pdf});
        QTRY_COMPARE(engine.slowOutline.arrived(), 1);
        // Nothing of the PDF is drawn while the page before it is analysed.
        QCOMPARE(state.document().pages().size(), 0);
        engine.slowOutline.open();
        QTRY_COMPARE_WITH_TIMEOUT(state.document().pages().size(), 6, 60000);
        QCOMPARE(state.document().pages().first().source.width(), 31);
    }

    void badFilesAmongGoodOnesGiveAMessage() {
        FakeEngine engine;
        TestWorkspace workspace(readingFiles(engine), engine.recognition());
        AppState& state = *workspace.state;
        QByteArray truncatedPng;
        {
            QFile good(writePng(QStringLiteral("whole.png"), 70));
            QVERIFY(good.open(QIODevice::ReadOnly));
            truncatedPng = good.readAll().left(60);
        }
        const QStringList files{
            writePng(QStringLiteral("first.png"), 50),
            writeBytes(QStringLiteral("broken.pdf"), "%PDF-1.4\nthis is not a PDF at all"),
            writeBytes(QStringLiteral("cut.png"), truncatedPng),
            writePdf(path(QStringLiteral("one.pdf")), 1),
            path(QStringLiteral("missing.tif")),
            writePng(QStringLiteral("last.png"), 60),
        };
        state.importFiles(files);
        QTRY_COMPARE_WITH_TIMEOUT(state.toast(),
                                  std::optional(texts::unreadableFiles(
                                      {QStringLiteral("broken.pdf"), QStringLiteral("cut.png"),
                                       QStringLiteral("missing.tif")})),
                                  60000);
        QTRY_COMPARE_WITH_TIMEOUT(state.document().pages().size(), 3, 60000);
        QStringList origins;
        for (const ScanPage& page : state.document().pages())
            origins.append(page.origin);
        QCOMPARE(origins, (QStringList{QStringLiteral("first.png"), QStringLiteral("one.pdf"),
                                       QStringLiteral("last.png")}));
        QCOMPARE(texts::unreadableFiles({QStringLiteral("broken.pdf")}),
                 QStringLiteral("Couldn't add broken.pdf \u2014 it isn't a readable image or PDF"));
    }

    void typeComesFromTheContents() {
        FakeEngine engine;
        TestWorkspace workspace(engine.imaging(), engine.recognition());
        AppState& state = *workspace.state;
        const QString pdf = writePdf(path(QStringLiteral("scan-without-extension")), 1);
        const QString png = writePng(QStringLiteral("picture.pdf"), 40);
        state.importFiles({pdf, png});
        QTRY_COMPARE_WITH_TIMEOUT(state.document().pages().size(), 2, 60000);
        QCOMPARE(state.document().pages()[0].source.size(), QSize(2550, 3300));
        QCOMPARE(state.document().pages()[1].source.width(), 40);
        QCOMPARE(state.toast(), std::nullopt);
    }

    // Nothing that is no regular file is opened for reading, so none of these can stall
    // the import; the files around them are still added.
    void filesThatAreNoneAreNamed() {
        FakeEngine engine;
        TestWorkspace workspace(engine.imaging(), engine.recognition());
        AppState& state = *workspace.state;
        QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.png"))).constData(), 0600) ==
                0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero.pdf"))));
        QVERIFY(QDir().mkdir(path(QStringLiteral("folder.tif"))));
        state.importFiles({path(QStringLiteral("pipe.png")), writePng(QStringLiteral("a.png"), 30),
                           path(QStringLiteral("zero.pdf")), path(QStringLiteral("folder.tif"))});
        QTRY_COMPARE_WITH_TIMEOUT(state.toast(),
                                  std::optional(texts::unreadableFiles(
                                      {QStringLiteral("pipe.png"), QStringLiteral("zero.pdf"),
                                       QStringLiteral("folder.tif")})),
                                  60000);
        QTRY_VERIFY(state.pipelineIdle());
        QCOMPARE(state.document().pages().size(), 1);
    }

    // Pages that cannot be drawn are named; a page the size of a wall is drawn at the
    // resolution that fits the pixel cap; a media box of numbers beyond any size counts
    // as none, and the page is drawn as US Letter, as viewers do.
    void pdfPagesThatCannotBeDrawnAreNamed() {
        FakeEngine engine;
        TestWorkspace workspace(engine.imaging(), engine.recognition());
        AppState& state = *workspace.state;
        const QString odd = writeBytes(
            QStringLiteral("odd.pdf"),
            pdfOfMediaBoxes({QStringLiteral("0 0 612 792"), QStringLiteral("0 0 0.1 0.1"),
                             QStringLiteral("0 0 14400 14400"),
                             QStringLiteral("0 0 ") + QString(400, QLatin1Char('9')) +
                                 QStringLiteral(" 792")}));
        state.importFiles({odd});
        QTRY_VERIFY_WITH_TIMEOUT(state.alert(), 60000);
        QCOMPARE(state.alert()->title, QStringLiteral("Some pages weren't added"));
        QCOMPARE(state.alert()->message, QStringLiteral("Page 2 of odd.pdf couldn't be read."));
        QTRY_VERIFY(state.pipelineIdle());
        const QList<ScanPage> pages = state.document().pages();
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[2].source.size(), QSize(2550, 3300));
        QCOMPARE(pages[0].source.size(), QSize(2550, 3300));
        QCOMPARE(pages[1].source.size(), QSize(10000, 10000));
        QVERIFY(std::abs(pages[1].dpi - 50.0) < 1e-6);
        QVERIFY(logLines().contains(QStringLiteral("import: couldn't read page 2 of ") + odd +
                                    QStringLiteral(" has no usable size")));
    }

    // Two hundred 100-megapixel pages claimed by a few kilobytes: the pages within the
    // budget are tried (these have no data), the rest are named; an animation of a
    // thousand tiny frames in a few kilobytes gives the 128 that its budget pays for.
    void pagesBeyondTheBudgetAreNamed() {
        FakeEngine engine;
        TestWorkspace workspace(engine.imaging(), engine.recognition());
        AppState& state = *workspace.state;
        QList<fixtures::GifFrame> frames;
        for (int i = 0; i < DecodeBudget().maxFrames + 1; ++i)
            frames.append({QRect(0, 0, 2, 2), i % 256});
        const QString bomb =
            writeBytes(QStringLiteral("bomb.tif"), fixtures::tiffHeaders(QSize(10000, 10000), 200));
        const QString gif =
            writeBytes(QStringLiteral("moving.gif"), fixtures::gifOf(QSize(2, 2), frames));
        state.importFiles({bomb, gif});
        QTRY_VERIFY_WITH_TIMEOUT(state.alert(), 120000);
        QCOMPARE(state.alert()->message,
                 QStringLiteral("Pages 129\u20131001 of moving.gif were left out: the file is "
                                "too large to open whole."));
        QCOMPARE(state.document().pages().size(), 128);
        QCOMPARE(state.toast(),
                 std::optional(texts::unreadableFiles({QStringLiteral("bomb.tif")})));
        QVERIFY(logLines().contains(QStringLiteral("import: left out pages 6 to 200 of ") + bomb +
                                    QStringLiteral(" beyond its decoding budget")));
        QCOMPARE(texts::pagesLeftOut(QStringLiteral("moving.gif"), 1001, 1001),
                 QStringLiteral("Page 1001 of moving.gif was left out: the file is too large to "
                                "open whole."));
        QCOMPARE(texts::pagesLeftOut(QStringLiteral("bomb.tif"), 11, 200),
                 QStringLiteral("Pages 11\u2013200 of bomb.tif were left out: the file is too "
                                "large to open whole."));
    }

    // A PDF whose page tree lists its one page a million times, directly and through
    // nodes listed again and again, adds that page once and says what it left out.
    void repeatedPdfPagesAreAddedOnce() {
        FakeEngine engine;
        TestWorkspace workspace(engine.imaging(), engine.recognition());
        AppState& state = *workspace.state;
        const QByteArray bytes = fixtures::pdfRepeatingOnePage(10, 6);
        QVERIFY(bytes.size() < 1500);
        const QString pdf = writeBytes(QStringLiteral("million.pdf"), bytes);
        state.importFiles({pdf});
        QTRY_VERIFY_WITH_TIMEOUT(state.alert(), 60000);
        QCOMPARE(state.alert()->message,
                 QStringLiteral("999999 pages of million.pdf were left out: they repeat pages "
                                "listed before them in the file."));
        QTRY_VERIFY(state.pipelineIdle());
        QCOMPARE(state.document().pages().size(), 1);
        QVERIFY(logLines().contains(QStringLiteral("import: left out 999999 repeated listings of "
                                                   "pages of ") +
                                    pdf));
        QCOMPARE(texts::repeatedPagesLeftOut(QStringLiteral("twice.pdf"), 1),
                 QStringLiteral("1 page of twice.pdf was left out: it repeats a page listed before "
                                "it in the file."));
    }

    // Once the page store has used the disk space it may, the import stops bringing in
    // pages and names those it left out; the pages already in stay.
    void pagesBeyondTheDiskSpaceAreNamed() {
        const std::shared_ptr<PageStore>& store = PageStore::shared();
        const qint64 budget = store->budget();
        const auto restore = qScopeGuard([&] {
            store->setBudget(budget);
            store->setDiskLimits(PageStore::defaultDiskCeiling, PageStore::defaultFreeMargin);
        });
        // What earlier tests left in the store stays as it is; a new page is due to leave
        // memory, and no more fits on the disk.
        store->setBudget(store->residentBytes());
        const qint64 onDisk = store->diskBytes();
        store->setDiskLimits(onDisk + 1, 0);
        FakeEngine engine;
        TestWorkspace workspace(engine.imaging(), engine.recognition());
        AppState& state = *workspace.state;
        state.importFiles(
            {writeBytes(QStringLiteral("three.pdf"), fixtures::pdfOfSquarePages(3, 72))});
        QTRY_VERIFY_WITH_TIMEOUT(state.alert(), 60000);
        QCOMPARE(state.alert()->message,
                 QStringLiteral("Pages 2\u20133 of three.pdf were left out: there isn't enough "
                                "disk space for more pages."));
        QTRY_VERIFY(state.pipelineIdle());
        QCOMPARE(state.document().pages().size(), 1);
        QVERIFY(!state.toast()); // the file is not called unreadable
        QCOMPARE(store->diskBytes(), onDisk);
    }

    void namesThatAreNotUtf8AreImported() {
        FakeEngine engine;
        TestWorkspace workspace(engine.imaging(), engine.recognition());
        AppState& state = *workspace.state;
        const QString written = writePng(QStringLiteral("plain.png"), 33);
        const QByteArray raw = QFile::encodeName(dir_.path()) + "/caf\xE9.png";
        QVERIFY(::rename(QFile::encodeName(written).constData(), raw.constData()) == 0);
        state.importFiles({nativepath::decode(raw)});
        QTRY_COMPARE_WITH_TIMEOUT(state.document().pages().size(), 1, 60000);
        QCOMPARE(state.document().pages().first().origin, QStringLiteral("caf\uFFFD.png"));
    }

    void rasterizeSizes_data() {
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("letter at 300") << QSizeF(612, 792) << 300.0 << QSize(2550, 3300);
        QTest::newRow("A4 in whole points") << QSizeF(595, 842) << 300.0 << QSize(2479, 3508);
        QTest::newRow("letter at 150") << QSizeF(612, 792) << 150.0 << QSize(1275, 1650);
    }

    void rasterizeSizes() {
        QFETCH(QSizeF, points);
        QFETCH(double, dpi);
        QFETCH(QSize, pixels);
        const QString name = path(QStringLiteral("size.pdf"));
        {
            QPdfWriter writer(name);
            writer.setResolution(72);
            writer.setPageSize(QPageSize(points, QPageSize::Point));
            writer.setPageMargins({});
            QPainter painter(&writer);
            painter.fillRect(QRectF(0, 0, 10, 10), Qt::black);
        }
        const std::unique_ptr<PdfFile> pdf = PdfFile::open(name);
        QVERIFY(pdf);
        const std::optional<QImage> page = AppState::rasterize(*pdf, 0, dpi);
        QVERIFY(page);
        QCOMPARE(page->size(), pixels);
        QVERIFY(!AppState::rasterize(*pdf, 1, dpi));
    }

    void panelChoicesAreImported() {
        FakeEngine engine;
        TestWorkspace workspace(readingFiles(engine), engine.recognition());
        AppState& state = *workspace.state;
        const QString png = writePng(QStringLiteral("chosen.png"), 44);
        std::optional<QList<QUrl>> answer;
        AppState::OpenPanelRequest asked;
        state.setOpenPanel([&](const AppState::OpenPanelRequest& request) {
            asked = request;
            return answer;
        });
        state.importWithPanel(); // cancelled
        QCOMPARE(asked.message, QStringLiteral("Choose images or PDFs to add as pages"));
        QVERIFY(asked.mimeTypes.contains(QStringLiteral("application/pdf")));
        QVERIFY(state.pipelineIdle());

        answer = QList<QUrl>{QUrl::fromLocalFile(png)};
        state.importWithPanel();
        QTRY_COMPARE_WITH_TIMEOUT(state.document().pages().size(), 1, 60000);
        QCOMPARE(state.document().pages().first().origin, QStringLiteral("chosen.png"));
    }
};

PAPERLOOM_TEST(TestFileImport)
#include "tst_fileimport.moc"
