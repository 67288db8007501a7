#include "workspace/support/FakeEngine.h"

#include "common/ImageFileFixtures.h"

#include "engine/platform/Log.h"
#include "engine/text/TesseractEngine.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace testing {

void Gate::open() {
    closed_ = false;
    permits_.release(1000);
}

void Gate::pass() {
    ++arrived_;
    // Bounded, so a failing test cannot hang in the pipeline's shutdown.
    if (closed_)
        permits_.tryAcquire(1, 60'000);
}

namespace {

void countRunning(FakeEngine& engine) {
    const int now = ++engine.recognizing;
    int most = engine.mostRecognizing;
    while (now > most && !engine.mostRecognizing.compare_exchange_weak(most, now)) {
    }
}

} // namespace

PageImaging FakeEngine::imaging() {
    PageImaging fake;
    fake.loadImages = [this](const QString&) {
        ++loads;
        const std::lock_guard lock(mutex);
        if (scriptedLoads.isEmpty())
            return QList<LoadedImage>();
        return scriptedLoads.size() > 1 ? scriptedLoads.takeFirst() : scriptedLoads.first();
    };
    fake.isAllBacking = [](const QImage& image) {
        return !image.isNull() && image.pixelColor(0, 0) == QColor(Qt::black);
    };
    fake.detectDocument = [this](const QImage& image, double) {
        ++outlines;
        if (image.width() == slowWidth)
            slowOutline.pass();
        return outline;
    };
    fake.inkCoverage = [this](const QImage& image, const PageEdits& edits) {
        ++coverages;
        if (edits.perspective && outlineInk)
            return *outlineInk;
        return image.pixelColor(0, 0) == QColor(Qt::white) ? 0.0 : 0.5;
    };
    fake.detectRotation = [this](const QImage&, const PageEdits&) {
        ++rotations;
        rotationGate.pass();
        return int(turns);
    };
    fake.outputAspect = [](const QImage& image, const PageEdits& edits) {
        const double aspect = double(image.width()) / image.height();
        return edits.quarterTurns() % 2 ? 1 / aspect : aspect;
    };
    fake.render = [this](const ScanPage& page, std::optional<double>, bool) {
        ++renders;
        return std::optional<QImage>(page.source.image());
    };
    return fake;
}

TextRecognition FakeEngine::recognition() {
    TextRecognition fake;
    fake.recognize = [this](const QImage& image) {
        countRunning(*this);
        recognizeGate.pass();
        ++recognitions;
        --recognizing;
        if (failToStart)
            throw TesseractError("the language data for \"xyz\" is missing: tesseract-ocr-xyz");
        return QList<OCRLine>{OCRLine{QString::number(image.width()), QRectF(0, 0, 1, 1), 1}};
    };
    fake.warmUp = [this] { warmUpGate.pass(); };
    return fake;
}

QImage pageImage(int width, bool blank) {
    QImage image(width, 40, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    if (!blank)
        image.setPixelColor(0, 0, Qt::gray);
    return image;
}

QImage backingImage(int width) {
    QImage image(width, 40, QImage::Format_Grayscale8);
    image.fill(Qt::black);
    return image;
}

QStringList logLines() {
    QFile file(logFilePath());
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank > 0)
            lines.append(QString::fromUtf8(line.mid(blank + 1)));
    }
    return lines;
}

void clearLog() {
    QFile::remove(logFilePath());
}

QString writePdf(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    writer.setPageMargins({});
    QPainter painter;
    if (!painter.begin(&writer))
        return {};
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(28);
        painter.setFont(font);
        painter.drawText(QPointF(72, 120),
                         QStringLiteral("Invoice number %1 of the year").arg(i + 1));
    }
    painter.end();
    return path;
}

QByteArray pdfOfMediaBoxes(const QStringList& boxes) {
    QList<QByteArray> objects;
    QByteArray kids;
    for (qsizetype i = 0; i < boxes.size(); ++i)
        kids += QByteArray::number(3 + i) + " 0 R ";
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " +
                   QByteArray::number(boxes.size()) + " >>");
    for (const QString& box : boxes)
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + box.toLatin1() + "] >>");
    return fixtures::pdfOfObjects(objects);
}

} // namespace testing
