#include "common/ImageFileFixtures.h"
#include "common/TestRegistry.h"
#include "workspace/ingest/FilePages.h"
#include "workspace/ingest/PdfFile.h"
#include "workspace/support/PdfBuilder.h"

#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

class TestPdfFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // A PDF of pages with the given sizes in points, each with a black bar at its top.
    QString makePdf(const QString& name, const QList<QSizeF>& pages) {
        const QString path = dir_.filePath(name);
        QPdfWriter writer(path);
        writer.setResolution(72);
        QPainter painter;
        for (int i = 0; i < pages.size(); ++i) {
            writer.setPageSize(QPageSize(pages[i], QPageSize::Point));
            writer.setPageMargins({});
            if (i == 0)
                painter.begin(&writer);
            else
                writer.newPage();
            painter.fillRect(QRectF(0, 0, pages[i].width(), 20), Qt::black);
        }
        painter.end();
        return path;
    }

    // A one-page PDF with exactly these page entries (boxes, rotation) and a black bar
    // along the bottom of its media box.
    QString makeExactPdf(const QString& name, const QByteArray& entries) {
        testing::PdfBuilder builder;
        builder.addPage("0 g 0 0 2000 20 re f", "<< >>", entries);
        const QByteArray pdf = builder.document();
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
            return {};
        return path;
    }

private Q_SLOTS:
    // A page tree that lists its one page many times, directly and through nodes listed
    // again and again, gives that page once; the repeats are counted, not walked.
    void pageListedManyTimesIsOnePage_data() {
        QTest::addColumn<int>("fanOut");
        QTest::addColumn<int>("depth");
        QTest::addColumn<qint64>("repeats");
        QTest::newRow("twice") << 2 << 1 << qint64(1);
        QTest::newRow("a thousand times") << 10 << 3 << qint64(999);
        QTest::newRow("a million times") << 10 << 6 << qint64(999'999);
        QTest::newRow("beyond any count") << 2 << 62 << PdfFile::maxRepeatedPages;
    }
    void pageListedManyTimesIsOnePage() {
        QFETCH(int, fanOut);
        QFETCH(int, depth);
        QFETCH(qint64, repeats);
        const std::unique_ptr<PdfFile> pdf =
            PdfFile::fromData(fixtures::pdfRepeatingOnePage(fanOut, depth));
        QVERIFY(pdf);
        QCOMPARE(pdf->pageCount(), 1);
        QCOMPARE(pdf->repeatedPages(), repeats);
        QCOMPARE(pdf->pageSize(0), QSizeF(612, 792));
        const std::optional<QImage> page = pdf->rasterize(0, 72);
        QVERIFY(page);
        QCOMPARE(page->size(), QSize(612, 792));
        QCOMPARE(qGray(page->pixel(100, 792 - 625)), 0); // the bar at y 600…650
        QCOMPARE(qGray(page->pixel(100, 792 - 700)), 255);
    }

    // Pages keep their order and what they inherit; a repeat among them and a node that
    // lists itself add nothing.
    void repeatsAmongOtherPagesAreLeftOut() {
        const QByteArray bar = "<< /Length 20 >>\nstream\n0 g 0 0 2000 20 re f\nendstream";
        const QByteArray pdf = fixtures::pdfOfObjects(
            {"<< /Type /Catalog /Pages 2 0 R >>",
             "<< /Type /Pages /Kids [3 0 R 6 0 R 3 0 R 2 0 R] /Count 4 /Rotate 90 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 4 0 R >>", bar,
             "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R] /Count 1 /MediaBox [0 0 500 200] >>",
             "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 3 0 R] /Count 2 >>",
             "<< /Type /Page /Parent 5 0 R /Contents 4 0 R /Rotate 0 >>"});
        const std::unique_ptr<PdfFile> file = PdfFile::fromData(pdf);
        QVERIFY(file);
        QCOMPARE(file->pageCount(), 2);
        QCOMPARE(file->repeatedPages(), qint64(2));
        QCOMPARE(file->pageSize(0), QSizeF(400, 300)); // turned by the inherited /Rotate 90
        QCOMPARE(file->pageSize(1), QSizeF(500, 200)); // its own /Rotate 0
        QCOMPARE(file->rasterize(1, 72)->size(), QSize(500, 200));
    }

    // A page tree of sound pages is read as it is.
    void soundTreeHasNoRepeats() {
        const auto pdf = PdfFile::open(
            makePdf(QStringLiteral("three.pdf"), {QSizeF(200, 300), QSizeF(300, 200), {100, 100}}));
        QVERIFY(pdf);
        QCOMPARE(pdf->pageCount(), 3);
        QCOMPARE(pdf->repeatedPages(), qint64(0));
    }

    // Ten pages of 200 × 200 inches: each is drawn at 50 dpi, and the file's pixel budget
    // takes five of them; a long file of ordinary pages, up to A3, is read whole.
    void pagesWithinTheBudget() {
        const QString walls = dir_.filePath(QStringLiteral("walls.pdf"));
        QFile file(walls);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fixtures::pdfOfSquarePages(10, 14400));
        file.close();
        const std::unique_ptr<FilePages> pages = FilePages::open(walls);
        QVERIFY(pages);
        QCOMPARE(pages->count(), 5);
        QCOMPARE(pages->total(), 10);
        QCOMPARE(pages->repeated(), qint64(0));

        QList<QSizeF> letters(400, QSizeF(612, 792));
        letters[7] = QSizeF(842, 1191); // A3
        const std::unique_ptr<FilePages> report =
            FilePages::open(makePdf(QStringLiteral("report.pdf"), letters));
        QVERIFY(report);
        QCOMPARE(report->count(), 400);
    }

    void exactMediaBox() {
        const auto a4 =
            PdfFile::open(makeExactPdf(QStringLiteral("a4.pdf"), "/MediaBox [0 0 595.28 841.89]"));
        QVERIFY(a4);
        QCOMPARE(a4->rasterize(0, 300)->size(), QSize(2480, 3507));
        const auto empty =
            PdfFile::open(makeExactPdf(QStringLiteral("zero.pdf"), "/MediaBox [0 0 0 792]"));
        QVERIFY(empty);
        QCOMPARE(empty->rasterize(0, 300), std::nullopt);
    }

    // Drawn as viewers show the page: its crop box, turned by its rotation, undistorted;
    // the bar along the bottom of the media box shows where the page puts it.
    void shownPartTurned_data() {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QPoint>("bar");   // a pixel on the bar
        QTest::addColumn<QPoint>("paper"); // a pixel well away from it
        QTest::newRow("upright") << QByteArray() << QSize(612, 792) << QPoint(300, 785)
                                 << QPoint(300, 700);
        QTest::newRow("turned clockwise")
            << QByteArray("/Rotate 90") << QSize(792, 612) << QPoint(5, 300) << QPoint(100, 300);
        QTest::newRow("turned anticlockwise")
            << QByteArray("/Rotate 270") << QSize(792, 612) << QPoint(786, 300) << QPoint(700, 300);
        QTest::newRow("crop box") << QByteArray("/CropBox [0 0 300 400]") << QSize(300, 400)
                                  << QPoint(150, 395) << QPoint(150, 300);
        QTest::newRow("crop box beyond the media box")
            << QByteArray("/CropBox [-100 -100 300 400]") << QSize(300, 400) << QPoint(150, 395)
            << QPoint(150, 300);
    }
    void shownPartTurned() {
        QFETCH(QByteArray, entries);
        QFETCH(QSize, pixels);
        QFETCH(QPoint, bar);
        QFETCH(QPoint, paper);
        const auto file = PdfFile::open(makeExactPdf(QStringLiteral("shown.pdf"), entries));
        QVERIFY(file);
        QCOMPARE(file->pageSize(0), QSizeF(pixels));
        const std::optional<QImage> image = file->rasterize(0, 72);
        QVERIFY(image);
        QCOMPARE(image->size(), pixels);
        QVERIFY(qGray(image->pixel(bar)) < 60);
        QVERIFY(qGray(image->pixel(paper)) > 200);
    }

    void openedFromMemory() {
        testing::PdfBuilder builder;
        builder.addPage({}, "<< >>", "/MediaBox [0 0 200 100]");
        builder.addPage({}, "<< >>", "/MediaBox [0 0 100 200] /Rotate 90");
        const auto file = PdfFile::fromData(builder.document());
        QVERIFY(file);
        QCOMPARE(file->pageCount(), 2);
        QCOMPARE(file->rasterize(1, 72)->size(), QSize(200, 100));
        QVERIFY(!PdfFile::fromData("not a PDF"));
    }

    void sizesAt300Dpi_data() {
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("letter") << QSizeF(612, 792) << QSize(2550, 3300);
        QTest::newRow("a5") << QSizeF(420, 595) << QSize(1750, 2479);
    }
    void sizesAt300Dpi() {
        QFETCH(QSizeF, points);
        QFETCH(QSize, pixels);
        const auto file = PdfFile::open(makePdf(QStringLiteral("size.pdf"), {points}));
        QVERIFY(file);
        const auto image = file->rasterize(0, 300);
        QVERIFY(image.has_value());
        QCOMPARE(image->size(), pixels);
        QCOMPARE(image->format(), QImage::Format_RGBX8888);
        // Drawn on white, with the page's own marks in place.
        QCOMPARE(image->pixelColor(image->width() / 2, image->height() / 2), QColor(Qt::white));
        QVERIFY(qGray(image->pixel(image->width() / 2, 10)) < 60);
    }

    // The white goes under the drawing in the drawing's own pixels, with the same values
    // as drawing the picture onto a white page: text edges, a half-transparent shape.
    void drawnOnWhiteAsByPainting() {
        const QString path = dir_.filePath(QStringLiteral("edges.pdf"));
        {
            QPdfWriter writer(path);
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QSizeF(200, 120), QPageSize::Point));
            writer.setPageMargins({});
            QPainter painter(&writer);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
            painter.drawText(QPointF(10, 30), QStringLiteral("Edges 0123"));
            painter.setBrush(QColor(200, 40, 10, 120));
            painter.drawEllipse(QRectF(60, 40, 90, 70));
        }
        const auto file = PdfFile::open(path);
        QVERIFY(file);
        const std::optional<QImage> page = file->rasterize(0, 150);
        QVERIFY(page);
        QPdfDocument document;
        QCOMPARE(document.load(path), QPdfDocument::Error::None);
        const QImage drawn = document.render(0, page->size());
        QImage painted(page->size(), QImage::Format_RGBX8888);
        painted.fill(Qt::white);
        QPainter(&painted).drawImage(QPoint(0, 0), drawn);
        QCOMPARE(page->format(), painted.format());
        QVERIFY(*page == painted);
        // Partly covered pixels were among them.
        int partial = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                partial += qAlpha(drawn.pixel(x, y)) % 255 != 0 ? 1 : 0;
        QVERIFY(partial > 100);
    }

    void pagesInOrderAndMissingPages() {
        const auto file = PdfFile::open(makePdf(
            QStringLiteral("three.pdf"), {QSizeF(100, 200), QSizeF(200, 100), QSizeF(50, 50)}));
        QVERIFY(file);
        QCOMPARE(file->pageCount(), 3);
        QCOMPARE(file->rasterize(1, 72)->size(), QSize(200, 100));
        QCOMPARE(file->rasterize(3, 300), std::nullopt);
        QCOMPARE(file->rasterize(-1, 300), std::nullopt);
        QCOMPARE(file->rasterize(0, 0), std::nullopt);    // below one pixel
        QCOMPARE(file->rasterize(0, 1e12), std::nullopt); // too large for an image
    }

    void unreadableFiles() {
        const QString notPdf = dir_.filePath(QStringLiteral("fake.pdf"));
        QFile f(notPdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a PDF");
        f.close();
        QVERIFY(!PdfFile::open(notPdf));
        QVERIFY(!PdfFile::open(dir_.filePath(QStringLiteral("missing.pdf"))));

        const QString good = makePdf(QStringLiteral("cut.pdf"), {QSizeF(612, 792)});
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        const QString cut = dir_.filePath(QStringLiteral("truncated.pdf"));
        QFile out(cut);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(bytes.size() / 3));
        out.close();
        // A truncated file either fails to open or yields no page; it never crashes.
        if (const auto file = PdfFile::open(cut))
            for (int i = 0; i < file->pageCount(); ++i)
                (void)file->rasterize(i, 72);
    }
};

PAPERLOOM_TEST(TestPdfFile)
#include "tst_pdffile.moc"
