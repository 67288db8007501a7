#include "support/OutlineMeasures.h"

#include "engine/analysis/PageAnalysis.h"
#include "engine/formats/ImageLoader.h"
#include "engine/imaging/PageCleanup.h"

#include <QtPdf/QPdfDocument>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace bench {
namespace {

constexpr double ingestMinArea = 0.12;

// The part of the picture the quad covers, drawn at most measureSize pixels on the long
// side. Drawing rather than intersecting polygons stays exact where an outline runs along
// the picture's edge (clamped corners), where polygon clipping breaks down.
constexpr int measureSize = 1000;

cv::Mat covered(const Quad& quad, QSize picture) {
    const double scale = double(measureSize) / std::max(picture.width(), picture.height());
    const int w = std::max(1, int(std::lround(picture.width() * scale)));
    const int h = std::max(1, int(std::lround(picture.height() * scale)));
    const auto pixel = [&](QPointF p) {
        return cv::Point(int(std::lround(p.x() * w * 16)), int(std::lround((1 - p.y()) * h * 16)));
    };
    const std::vector<cv::Point> polygon{pixel(quad.topLeft), pixel(quad.topRight),
                                         pixel(quad.bottomRight), pixel(quad.bottomLeft)};
    cv::Mat mask(h, w, CV_8UC1, cv::Scalar(0));
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{polygon}, cv::Scalar(255), cv::LINE_8,
                 4);
    return mask;
}

double medianMs(int runs, const std::function<void()>& work) {
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QPolygonF polygon(const Quad& quad, QSizeF size) {
    const auto at = [&](QPointF p) {
        return QPointF(p.x() * size.width(), (1 - p.y()) * size.height());
    };
    return QPolygonF({at(quad.topLeft), at(quad.topRight), at(quad.bottomRight),
                      at(quad.bottomLeft), at(quad.topLeft)});
}

QList<FlatPage> imagePages(const QDir& dir, const QStringList& patterns) {
    QList<FlatPage> pages;
    for (const QString& name : dir.entryList(patterns, QDir::Files, QDir::Name)) {
        const auto loaded = ImageProcessor::loadImages(dir.filePath(name));
        for (qsizetype i = 0; i < loaded.size(); ++i)
            pages.append({loaded.size() > 1 ? QStringLiteral("%1 %2").arg(name).arg(i + 1) : name,
                          loaded[i].image});
    }
    return pages;
}

// Hands the detector's answer on and keeps its judgement of the same picture.
class TracingDetector : public DocumentDetector {
public:
    explicit TracingDetector(const OpenCvDocumentDetector& inner) : inner_(inner) {}
    std::optional<Outline> detect(const QImage& picture) const override {
        trace = inner_.explain(picture);
        aspect = double(picture.width()) / std::max(picture.height(), 1);
        return inner_.detect(picture);
    }
    mutable std::vector<OpenCvDocumentDetector::Judgement> trace;
    mutable double aspect = 1;

private:
    const OpenCvDocumentDetector& inner_;
};

// Which of detectDocument's rules turned the detector's outline down.
QString refusal(const DocumentDetector::Outline& outline, double aspect) {
    if (!(outline.confidence > 0.6f))
        return QStringLiteral("confidence %1 not above 0.6").arg(outline.confidence, 0, 'f', 2);
    if (ingestMinArea > outline.quad.area())
        return QStringLiteral("area %1 below %2")
            .arg(outline.quad.area(), 0, 'f', 3)
            .arg(ingestMinArea);
    if (!ImageProcessor::isSaneQuad(outline.quad, aspect))
        return QStringLiteral("its shape fails the shape test");
    return QStringLiteral("it is the picture's edge");
}

bool nearlySame(const Quad& a, const Quad& b) {
    const auto close = [](QPointF p, QPointF q) {
        return std::hypot(p.x() - q.x(), p.y() - q.y()) < 0.01;
    };
    return close(a.topLeft, b.topLeft) && close(a.topRight, b.topRight) &&
           close(a.bottomLeft, b.bottomLeft) && close(a.bottomRight, b.bottomRight);
}

} // namespace

void printMiss(const SheetPhoto& photo, const OpenCvDocumentDetector& detector) {
    const TracingDetector tracing(detector);
    const auto answer = ImageProcessor::detectDocument(photo.image, ingestMinArea, tracing);
    const auto winner = std::find_if(tracing.trace.begin(), tracing.trace.end(), [](const auto& j) {
        return j.verdict.startsWith(QLatin1String("chosen"));
    });
    if (answer)
        std::printf("    answered an outline with IoU %.3f\n",
                    overlapWithTruth(answer, photo.truth, photo.image.size()));
    else if (winner == tracing.trace.end())
        std::printf("    no outline: nothing was chosen\n");
    else if (winner->verdict.startsWith(QLatin1String("chosen, but")))
        std::printf("    no outline: the detector's choice was %s\n", qPrintable(winner->verdict));
    else
        std::printf("    no outline: detectDocument refused the detector's choice, %s\n",
                    qPrintable(refusal(winner->outline, tracing.aspect)));
    struct Row {
        const OpenCvDocumentDetector::Judgement* judged;
        double iou;
        int copies;
    };
    std::vector<Row> rows;
    for (const auto& judged : tracing.trace)
        rows.push_back(
            {&judged, overlapWithTruth(judged.outline.quad, photo.truth, photo.image.size()), 1});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.iou > b.iou; });
    std::vector<Row> shown;
    for (const Row& row : rows) {
        const auto same = std::find_if(shown.begin(), shown.end(), [&](const Row& s) {
            return s.judged->verdict == row.judged->verdict && s.judged->cue == row.judged->cue &&
                   nearlySame(s.judged->outline.quad, row.judged->outline.quad);
        });
        if (same != shown.end())
            ++same->copies;
        else
            shown.push_back(row);
    }
    std::printf("    %zu candidates, %zu distinct; nearest the truth first:\n",
                tracing.trace.size(), shown.size());
    constexpr size_t listed = 10;
    for (size_t i = 0; i < shown.size(); ++i) {
        const Row& row = shown[i];
        if (i >= listed && !row.judged->verdict.startsWith(QLatin1String("chosen")))
            continue;
        std::printf("    IoU %.3f  conf %.2f  %-11s x%-2d sides %s: %s\n", row.iou,
                    double(row.judged->outline.confidence), qPrintable(row.judged->cue), row.copies,
                    qPrintable(row.judged->sides), qPrintable(row.judged->verdict));
        if (row.judged->verdict.startsWith(QLatin1String("chosen"))) {
            const Quad& q = row.judged->outline.quad;
            std::printf("      at (%.2f %.2f) (%.2f %.2f) (%.2f %.2f) (%.2f %.2f)\n", q.topLeft.x(),
                        q.topLeft.y(), q.topRight.x(), q.topRight.y(), q.bottomRight.x(),
                        q.bottomRight.y(), q.bottomLeft.x(), q.bottomLeft.y());
        }
    }
    if (shown.size() > listed) {
        QMap<QString, int> rest;
        for (size_t i = listed; i < shown.size(); ++i)
            if (!shown[i].judged->verdict.startsWith(QLatin1String("chosen")))
                rest[shown[i].judged->verdict] += shown[i].copies;
        for (auto it = rest.cbegin(); it != rest.cend(); ++it)
            std::printf("    and %d more: %s\n", it.value(), qPrintable(it.key()));
    }
}

Detection detectTimed(const QImage& picture, const DocumentDetector& detector) {
    Detection result;
    QElapsedTimer timer;
    timer.start();
    result.quad = ImageProcessor::detectDocument(picture, ingestMinArea, detector);
    result.ms = double(timer.nsecsElapsed()) / 1e6;
    return result;
}

double overlapWithTruth(const std::optional<Quad>& outline, const Quad& truth, QSize picture) {
    if (!outline)
        return 0;
    const cv::Mat a = covered(*outline, picture), b = covered(truth, picture);
    cv::Mat both, either;
    cv::bitwise_and(a, b, both);
    cv::bitwise_or(a, b, either);
    const int total = cv::countNonZero(either);
    return total > 0 ? double(cv::countNonZero(both)) / total : 0;
}

double trimKeeps(const QImage& image) {
    const auto trimmed = ImageProcessor::trimDarkBacking(image);
    if (!trimmed)
        return 1;
    return double(trimmed->width()) * trimmed->height() / (double(image.width()) * image.height());
}

QList<SheetPhoto> annotatedPhotos(const QString& annotations, const QString& folder) {
    QFile file(annotations);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<SheetPhoto> photos;
    for (const QJsonValue& entry :
         QJsonDocument::fromJson(file.readAll())[QLatin1String("photos")].toArray()) {
        const QString name = entry[QLatin1String("file")].toString();
        const auto loaded = ImageProcessor::loadImages(QDir(folder).filePath(name));
        if (loaded.isEmpty())
            continue;
        const QImage image = loaded.first().image;
        const QJsonArray corners = entry[QLatin1String("corners")].toArray();
        const auto unit = [&](int i) {
            const QJsonArray p = corners[i].toArray();
            return QPointF(p[0].toDouble() / image.width(), 1 - p[1].toDouble() / image.height());
        };
        photos.append({name, image, Quad{unit(0), unit(1), unit(3), unit(2)}});
    }
    return photos;
}

QList<FlatPage> dataPages(const QString& folder) {
    const QDir dir(folder);
    QList<FlatPage> pages = imagePages(
        dir, {QStringLiteral("*.tif"), QStringLiteral("*.png"), QStringLiteral("*.jpg")});
    for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
        QPdfDocument pdf;
        if (pdf.load(dir.filePath(name)) != QPdfDocument::Error::None)
            continue;
        for (int p = 0; p < std::min(pdf.pageCount(), 3); ++p) {
            QImage image((pdf.pagePointSize(p) * 150.0 / 72.0).toSize(), QImage::Format_RGBA8888);
            image.fill(Qt::white);
            QPainter(&image).drawImage(0, 0, pdf.render(p, image.size()));
            pages.append({QStringLiteral("%1 p%2").arg(name).arg(p + 1), image});
        }
    }
    return pages;
}

QList<FlatPage> receiptPages(const QString& folder) {
    return imagePages(QDir(folder), {QStringLiteral("*.jpg")});
}

PageTiming timePage(const QImage& page, const DocumentDetector& now, const DocumentDetector& before,
                    int runs) {
    PageTiming timing;
    timing.outline =
        medianMs(runs, [&] { ImageProcessor::detectDocument(page, ingestMinArea, now); });
    timing.outlineAndInk = medianMs(runs, [&] {
        PageEdits edits;
        edits.perspective = ImageProcessor::detectDocument(page, ingestMinArea, now);
        ImageProcessor::inkCoverage(page, edits);
    });
    timing.before =
        medianMs(runs, [&] { ImageProcessor::detectDocument(page, ingestMinArea, before); });
    return timing;
}

void savePicture(const QString& folder, const QString& name, const QImage& picture,
                 const std::optional<Quad>& now, const std::optional<Quad>& before,
                 const std::optional<Quad>& truth) {
    QImage small = picture.convertToFormat(QImage::Format_RGB32)
                       .scaledToHeight(std::min(800, picture.height()), Qt::SmoothTransformation);
    QPainter painter(&small);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = small.size();
    const std::pair<const std::optional<Quad>*, QColor> outlines[] = {
        {&truth, QColor(40, 90, 255)}, {&before, QColor(230, 40, 40)}, {&now, QColor(30, 200, 60)}};
    for (const auto& [quad, colour] : outlines) {
        if (!*quad)
            continue;
        painter.setPen(QPen(colour, 3));
        painter.drawPolyline(polygon(**quad, size));
    }
    painter.end();
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]+")), QStringLiteral("-"));
    small.save(QDir(folder).filePath(file + QStringLiteral(".png")));
}

} // namespace bench
