#include "support/SyntheticPhotos.h"

#include "support/FlatPages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

enum class Surface { darkWood, lightWood, whiteDesk, fabric, stone, mat };
constexpr int surfaceCount = 6;
const char* const surfaceNames[surfaceCount] = {"dark wood", "light wood", "white desk",
                                                "fabric",    "stone",      "coloured mat"};

// Paper layouts only: a sheet photographed is paper with margins.
const Layout paperLayouts[] = {Layout::letter,     Layout::photoAndLine, Layout::table,
                               Layout::magazine,   Layout::certificate,  Layout::form,
                               Layout::densePrint, Layout::headerBand};

double uniform(QRandomGenerator& random, double low, double high) {
    return low + random.bounded(high - low);
}

QColor shade(QColor base, int delta) {
    return QColor(std::clamp(base.red() + delta, 0, 255), std::clamp(base.green() + delta, 0, 255),
                  std::clamp(base.blue() + delta, 0, 255));
}

void streaks(QPainter& painter, QRandomGenerator& random, QColor base, QSizeF size, int count) {
    const double angle = uniform(random, -0.3, 0.3) + (random.bounded(2) ? M_PI / 2 : 0);
    const QPointF along(std::cos(angle), std::sin(angle));
    for (int i = 0; i < count; ++i) {
        painter.setPen(QPen(shade(base, int(random.bounded(61)) - 30), uniform(random, 1, 4)));
        const QPointF start(random.bounded(size.width()), random.bounded(size.height()));
        painter.drawLine(start, start + along * uniform(random, 20, 260));
    }
}

void drawSurface(QImage& image, Surface surface, QRandomGenerator& random) {
    QPainter painter(&image);
    const QSizeF size = image.size();
    QColor base;
    switch (surface) {
    case Surface::darkWood:
        base = QColor(60 + int(random.bounded(30)), 42, 30);
        image.fill(base);
        streaks(painter, random, base, size, 5000);
        break;
    case Surface::lightWood:
        base = QColor(185 + int(random.bounded(30)), 160, 125);
        image.fill(base);
        streaks(painter, random, base, size, 5000);
        break;
    case Surface::whiteDesk: {
        const int tone = 198 + int(random.bounded(30));
        base = QColor(tone, tone, tone - int(random.bounded(8)));
        image.fill(base);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 40; ++i) {
            painter.setBrush(QColor(0, 0, 0, int(random.bounded(14))));
            painter.drawEllipse(
                QPointF(random.bounded(size.width()), random.bounded(size.height())),
                uniform(random, 40, 300), uniform(random, 40, 300));
        }
        break;
    }
    case Surface::fabric:
        base = QColor::fromHsv(int(random.bounded(360)), 60 + int(random.bounded(100)),
                               60 + int(random.bounded(120)));
        image.fill(base);
        for (int y = 0; y < image.height(); y += 3)
            painter.fillRect(QRectF(0, y, size.width(), 1), shade(base, -12));
        for (int x = 0; x < image.width(); x += 4)
            painter.fillRect(QRectF(x, 0, 1, size.height()), shade(base, 10));
        break;
    case Surface::stone:
        base = QColor::fromHsv(0, 0, 40 + int(random.bounded(50)));
        image.fill(base);
        for (int i = 0; i < 20000; ++i)
            painter.fillRect(
                QRectF(random.bounded(size.width()), random.bounded(size.height()), 2, 2),
                shade(base, int(random.bounded(81)) - 40));
        break;
    case Surface::mat:
        base = QColor::fromHsv(int(random.bounded(360)), 150 + int(random.bounded(100)),
                               80 + int(random.bounded(120)));
        image.fill(base);
        break;
    }
}

// The sheet's corners (top-left, top-right, bottom-right, bottom-left) in pixels: inside the
// picture, or in one photo of six running off one side of it.
QPolygonF placeSheet(QSize picture, double aspect, QRandomGenerator& random) {
    const bool offSide = random.bounded(6) == 0;
    const double share = uniform(random, 0.18, 0.6);
    const double keystone = uniform(random, 0.84, 1.0); // the camera tilted towards the top
    const double angle = uniform(random, -18, 18) + (random.bounded(5) == 0 ? 90 : 0);
    const QRectF frame(QPointF(0, 0), QSizeF(picture));
    const QRectF inner = frame.adjusted(0.02 * picture.width(), 0.02 * picture.height(),
                                        -0.02 * picture.width(), -0.02 * picture.height());
    double scale = std::sqrt(share * picture.width() * picture.height());
    for (;; scale *= 0.95) {
        const double width = scale * std::sqrt(aspect), height = width / aspect;
        const QPolygonF flat({QPointF(-width / 2 * keystone, -height / 2),
                              QPointF(width / 2 * keystone, -height / 2),
                              QPointF(width / 2, height / 2), QPointF(-width / 2, height / 2)});
        QTransform turn;
        turn.rotate(angle);
        QPolygonF sheet = turn.map(flat);
        const double jitter = 0.02 * std::hypot(width, height);
        for (QPointF& corner : sheet)
            corner += QPointF(uniform(random, -jitter, jitter), uniform(random, -jitter, jitter));
        const QRectF box = sheet.boundingRect();
        if (box.width() > inner.width() || box.height() > inner.height())
            continue;
        // Anywhere inside, or pushed over the right or bottom edge by up to 8 %.
        QPointF shift(uniform(random, inner.left() - box.left(), inner.right() - box.right()),
                      uniform(random, inner.top() - box.top(), inner.bottom() - box.bottom()));
        if (offSide) {
            if (random.bounded(2))
                shift.setX(frame.right() - box.right() + box.width() * uniform(random, 0.02, 0.08));
            else
                shift.setY(frame.bottom() - box.bottom() +
                           box.height() * uniform(random, 0.02, 0.08));
        }
        return sheet.translated(shift);
    }
}

} // namespace

void lightUnevenly(QImage& image, QRandomGenerator& random) {
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    const QSizeF size = image.size();
    QLinearGradient ramp(QPointF(random.bounded(size.width()), random.bounded(size.height())),
                         QPointF(random.bounded(size.width()), random.bounded(size.height())));
    const int from = int(uniform(random, 185, 255)), to = int(uniform(random, 185, 255));
    ramp.setColorAt(0, QColor(from, from, from));
    ramp.setColorAt(1, QColor(to, to, to));
    painter.fillRect(image.rect(), ramp);
    if (random.bounded(5) < 2) { // a soft shadow of the phone or a hand
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(Qt::NoPen);
        const QPointF centre(random.bounded(size.width()), random.bounded(size.height()));
        const double radius = uniform(random, 0.2, 0.45) * size.width();
        for (int ring = 0; ring < 6; ++ring) {
            painter.setBrush(QColor(0, 0, 0, 14));
            painter.drawEllipse(centre, radius * (1 - ring * 0.06),
                                radius * 0.7 * (1 - ring * 0.06));
        }
    }
}

void softenWithNoise(QImage& image, QRandomGenerator& random) {
    image = image.scaled(image.size() * 0.6, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int spread = 2 + int(random.bounded(5));
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width() * 4; x += 4) {
            const int noise = int(random.bounded(2 * spread + 1)) - spread;
            for (int c = 0; c < 3; ++c)
                row[x + c] = uchar(std::clamp(row[x + c] + noise, 0, 255));
        }
    }
}

void drawSheet(QImage& picture, const QImage& page, const QPolygonF& sheet) {
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    for (const double offset : {2.0, 1.0}) {
        painter.setBrush(QColor(0, 0, 0, int(40 / offset)));
        painter.drawPolygon(
            sheet.translated(picture.width() * 0.004 * offset, picture.height() * 0.005 * offset));
    }
    QTransform map;
    const QPolygonF pageCorners({QPointF(0, 0), QPointF(page.width(), 0),
                                 QPointF(page.width(), page.height()), QPointF(0, page.height())});
    QTransform::quadToQuad(pageCorners, sheet, map);
    painter.setTransform(map);
    painter.drawImage(0, 0, page);
}

Quad unitQuad(const QPolygonF& sheet, QSize picture) {
    const auto unit = [&](QPointF p) {
        return QPointF(p.x() / picture.width(), 1 - p.y() / picture.height());
    };
    return Quad{unit(sheet[0]), unit(sheet[1]), unit(sheet[3]), unit(sheet[2])};
}

namespace {

SheetPhoto photo(int index) {
    QRandomGenerator random(7000 + quint32(index));
    static const QSize sizes[] = {QSize(1200, 1600), QSize(1600, 1200), QSize(1125, 2000)};
    const QSize size = sizes[random.bounded(3)];
    static const double aspects[] = {0.707, 0.707, 0.707, 0.773, 0.773, 0.4, 1.586};
    const double aspect = aspects[random.bounded(7)];
    const Surface surface = Surface(index % surfaceCount);
    const Layout layout = paperLayouts[random.bounded(int(std::size(paperLayouts)))];
    QImage image(size, QImage::Format_RGBA8888);
    drawSurface(image, surface, random);
    const QPolygonF sheet = placeSheet(size, aspect, random);
    const QSize pageSize =
        aspect < 1 ? QSize(int(1100 * aspect), 1100) : QSize(1100, int(1100 / aspect));
    const QImage page = printedPage(pageSize, layout, 100 + quint32(index));
    drawSheet(image, page, sheet);
    lightUnevenly(image, random);
    softenWithNoise(image, random);
    const QString name = QStringLiteral("synthetic %1 %2")
                             .arg(index, 2, 10, QLatin1Char('0'))
                             .arg(QLatin1String(surfaceNames[int(surface)]));
    return {name, image, unitQuad(sheet, size)};
}

} // namespace

QList<SheetPhoto> syntheticPhotos(int count) {
    QList<SheetPhoto> photos;
    for (int i = 0; i < count; ++i)
        photos.append(photo(i));
    return photos;
}

} // namespace bench
