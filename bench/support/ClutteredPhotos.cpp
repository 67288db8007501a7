#include "support/ClutteredPhotos.h"

#include "support/FlatPages.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

// The first sceneCount scenes make up the untidy-desk set in turn; a page on a surround
// as light as itself is generated apart.
enum class Scene { tintedDesk, heldSheet, closeForm, tablesOnWhite, darkDesk, tablesOnPale };
constexpr int sceneCount = 5;
const char* const sceneNames[] = {"tinted desk",     "held sheet", "close form",
                                  "tables on white", "dark desk",  "tables on pale"};

double uniform(QRandomGenerator& random, double low, double high) {
    return low + random.bounded(high - low);
}

QPointF lerp(QPointF a, QPointF b, double t) {
    return a + (b - a) * t;
}

double diagonal(QSize size) {
    return std::hypot(size.width(), size.height());
}

// A flat sheet of `aspect` seen by a camera tilted towards its top (`keystone` < 1 narrows
// the far side), turned by `angle` degrees, covering `share` of the picture, its middle at
// `centre`.
QPolygonF sheetAt(QSize picture, double aspect, double keystone, double angle, double share,
                  QPointF centre) {
    const QPolygonF flat({QPointF(-aspect * keystone, -1), QPointF(aspect * keystone, -1),
                          QPointF(aspect, 1), QPointF(-aspect, 1)});
    QTransform turn;
    turn.rotate(angle);
    QPolygonF sheet = turn.map(flat);
    const double area = 2 * aspect * (1 + keystone); // the trapezium's
    const double scale = std::sqrt(share * picture.width() * picture.height() / area);
    QTransform place;
    place.translate(centre.x(), centre.y());
    place.scale(scale, scale);
    return place.map(sheet);
}

// A centre for the sheet that keeps it inside the picture with a margin, when it can.
QPointF roomFor(QSize picture, const QPolygonF& sheetAtOrigin, QRandomGenerator& random) {
    const QRectF box = sheetAtOrigin.boundingRect();
    const double margin = 0.04 * std::min(picture.width(), picture.height());
    const double lowX = margin - box.left(), highX = picture.width() - margin - box.right();
    const double lowY = margin - box.top(), highY = picture.height() - margin - box.bottom();
    return QPointF(highX > lowX ? uniform(random, lowX, highX) : (lowX + highX) / 2,
                   highY > lowY ? uniform(random, lowY, highY) : (lowY + highY) / 2);
}

// A sheet as sheetAt makes it, placed where it fits.
QPolygonF anywhere(QSize picture, double aspect, double keystone, double angle, double share,
                   QRandomGenerator& random) {
    const QPolygonF shape = sheetAt(picture, aspect, keystone, angle, share, QPointF(0, 0));
    return shape.translated(roomFor(picture, shape, random));
}

// A desk 10–20 grey levels darker than `paper`, tinted pink, beige, blue or green, with
// faint blotches.
void tintedDesk(QImage& image, int paper, QRandomGenerator& random) {
    static const int tints[4][3] = {{7, -5, -3}, {5, 0, -8}, {-5, -1, 7}, {-4, 5, -4}};
    const int* tint = tints[random.bounded(4)];
    const double strength = uniform(random, 0.8, 2.0);
    const int grey = paper - int(uniform(random, 10, 20));
    const auto channel = [&](int c) {
        return std::clamp(grey + int(std::lround(tint[c] * strength)), 0, 255);
    };
    image.fill(QColor(channel(0), channel(1), channel(2)));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    const QSizeF size = image.size();
    for (int i = 0; i < 30; ++i) {
        painter.setBrush(QColor(0, 0, 0, int(random.bounded(8))));
        painter.drawEllipse(QPointF(random.bounded(size.width()), random.bounded(size.height())),
                            uniform(random, 40, 300), uniform(random, 40, 300));
    }
}

// A white desk or board 10–20 grey levels darker or lighter than `paper`, faintly warm,
// cool or neutral, as white surfaces look beside paper in photos.
void whiteSurround(QImage& image, int paper, QRandomGenerator& random) {
    static const int tints[3][3] = {{4, 1, -4}, {-3, 0, 4}, {0, 0, 0}};
    const int* tint = tints[random.bounded(3)];
    const double strength = uniform(random, 0.5, 1.2);
    const int difference = int(uniform(random, 10, 20));
    // Lighter only where the paper leaves room for it.
    const bool lighter = random.bounded(3) == 0 && paper + difference <= 250;
    const int grey = lighter ? paper + difference : paper - difference;
    const auto channel = [&](int c) {
        return std::clamp(grey + int(std::lround(tint[c] * strength)), 0, 255);
    };
    image.fill(QColor(channel(0), channel(1), channel(2)));
}

void darkDesk(QImage& image, QRandomGenerator& random) {
    const QColor base = random.bounded(2) ? QColor(70 + int(random.bounded(40)), 50, 35)
                                          : QColor::fromHsv(0, 0, 45 + int(random.bounded(40)));
    image.fill(base);
    QPainter painter(&image);
    const double angle = uniform(random, -0.2, 0.2);
    const QPointF along(std::cos(angle), std::sin(angle));
    for (int i = 0; i < 3000; ++i) {
        const int delta = int(random.bounded(41)) - 20;
        painter.setPen(QPen(QColor(std::clamp(base.red() + delta, 0, 255),
                                   std::clamp(base.green() + delta, 0, 255),
                                   std::clamp(base.blue() + delta, 0, 255)),
                            uniform(random, 1, 3)));
        const QPointF start(random.bounded(image.width()), random.bounded(image.height()));
        painter.drawLine(start, start + along * uniform(random, 20, 200));
    }
}

// A point on side `side` (0 top, 1 right, 2 bottom, 3 left) of the sheet, `t` along it.
QPointF onSide(const QPolygonF& sheet, int side, double t) {
    return lerp(sheet[side], sheet[(side + 1) % 4], t);
}

// The unit normal of the side, pointing out of the sheet.
QPointF outward(const QPolygonF& sheet, int side) {
    const QPointF along = sheet[(side + 1) % 4] - sheet[side];
    const double length = std::hypot(along.x(), along.y());
    return QPointF(along.y(), -along.x()) / length;
}

// A thin dark cable from beyond the picture's edge across the sheet, crossing two of its
// sides (one near a corner), and off the picture again.
void cable(QPainter& painter, QSize picture, const QPolygonF& sheet, QRandomGenerator& random) {
    const int side = int(random.bounded(4));
    const int other = (side + 1 + int(random.bounded(3))) % 4;
    const QPointF entry = onSide(sheet, side, uniform(random, 0.1, 0.9));
    const QPointF exit = onSide(sheet, other, uniform(random, 0.05, 0.95));
    const double reach = diagonal(picture);
    const QPointF start = entry + outward(sheet, side) * reach * 0.5;
    const QPointF end = exit + outward(sheet, other) * reach * 0.5;
    QPainterPath path(start);
    const QPointF bend(uniform(random, -0.1, 0.1) * reach, uniform(random, -0.1, 0.1) * reach);
    path.cubicTo(entry + bend, exit - bend, end);
    const double width = uniform(random, 0.0025, 0.005) * reach;
    const int tone = 20 + int(random.bounded(40));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(tone, tone, tone + 5), width, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);
    painter.setPen(QPen(QColor(255, 255, 255, 40), width / 4));
    painter.drawPath(path.translated(-width / 5, -width / 5));
}

// A pen or a highlighter lying over a side of the sheet, at an angle to it.
void pen(QPainter& painter, QSize picture, const QPolygonF& sheet, QRandomGenerator& random) {
    const int side = int(random.bounded(4));
    const QPointF middle = onSide(sheet, side, uniform(random, 0.1, 0.9)) +
                           outward(sheet, side) * uniform(random, -0.03, 0.03) * diagonal(picture);
    const QPointF along = sheet[(side + 1) % 4] - sheet[side];
    const double sideAngle = std::atan2(along.y(), along.x()) * 180 / M_PI;
    const double angle = sideAngle + (random.bounded(2) ? 1 : -1) * uniform(random, 8, 75);
    const double length = uniform(random, 0.1, 0.18) * diagonal(picture);
    const bool highlighter = random.bounded(2);
    const double width =
        (highlighter ? uniform(random, 0.012, 0.018) : uniform(random, 0.006, 0.01)) *
        diagonal(picture);
    static const QColor marks[] = {QColor(240, 230, 40), QColor(120, 220, 90),
                                   QColor(250, 120, 170), QColor(255, 160, 40)};
    static const QColor bodies[] = {QColor(20, 30, 90), QColor(25, 25, 28), QColor(160, 20, 25),
                                    QColor(230, 230, 235)};
    const QColor body = highlighter ? marks[random.bounded(4)] : bodies[random.bounded(4)];
    painter.save();
    painter.translate(middle);
    painter.rotate(angle);
    painter.setPen(QPen(body.darker(140), 1));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(-length / 2, -width / 2, length, width), width / 2, width / 2);
    painter.setBrush(body.darker(highlighter ? 180 : 60));
    painter.drawRoundedRect(
        QRectF(length / 2 - length * 0.22, -width * 0.6, length * 0.22, width * 1.2), width / 3,
        width / 3);
    painter.restore();
}

// Fingers reaching over side `side` of the sheet from a hand outside it.
void hand(QPainter& painter, QSize picture, const QPolygonF& sheet, int side, double t,
          QRandomGenerator& random) {
    const QColor skin = QColor::fromHsv(15 + int(random.bounded(15)), 90 + int(random.bounded(60)),
                                        150 + int(random.bounded(90)));
    const QPointF at = onSide(sheet, side, t), out = outward(sheet, side);
    const QPointF across(-out.y(), out.x());
    const double unit = diagonal(picture);
    const double fingerWidth = uniform(random, 0.018, 0.026) * unit;
    painter.setPen(QPen(skin.darker(125), 1.5));
    painter.setBrush(skin);
    painter.drawEllipse(at + out * 0.09 * unit, 0.08 * unit, 0.06 * unit); // the palm
    const int fingers = 2 + int(random.bounded(3));
    for (int f = 0; f < fingers; ++f) {
        const QPointF base = at + out * 0.05 * unit + across * (f - fingers / 2.0) * fingerWidth;
        const QPointF tip = base - out * uniform(random, 0.07, 0.11) * unit +
                            across * uniform(random, -0.01, 0.01) * unit;
        painter.setPen(QPen(skin.darker(125), fingerWidth + 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(base, tip);
        painter.setPen(QPen(skin, fingerWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(base, tip);
    }
}

// A mouse, a mug or an orange on the desk beside the sheet.
void besideSheet(QPainter& painter, QSize picture, const QPolygonF& sheet,
                 QRandomGenerator& random) {
    const int side = int(random.bounded(4));
    const double unit = diagonal(picture);
    const double size = uniform(random, 0.04, 0.07) * unit;
    const QPointF at = onSide(sheet, side, uniform(random, 0, 1)) +
                       outward(sheet, side) * (size * uniform(random, 1.05, 1.6));
    switch (random.bounded(3)) {
    case 0: // a mouse
        painter.setPen(QPen(QColor(10, 10, 12), 2));
        painter.setBrush(QColor(40 + int(random.bounded(150)), 40, 45));
        painter.drawEllipse(at, size * 0.6, size);
        break;
    case 1: { // a mug, seen from above
        const QColor colour = QColor::fromHsv(int(random.bounded(360)), 140, 200);
        painter.setPen(QPen(colour.darker(150), size * 0.12));
        painter.setBrush(QColor(70, 40, 25));
        painter.drawEllipse(at, size, size);
        painter.drawLine(at + QPointF(size, 0), at + QPointF(size * 1.5, 0));
        break;
    }
    default: // an orange
        painter.setPen(QPen(QColor(200, 90, 0), 2));
        painter.setBrush(QColor(250, 140, 20));
        painter.drawEllipse(at, size * 0.8, size * 0.8);
        break;
    }
}

// Coloured table fills over a printed page, as on an invoice or a timetable.
void colourTables(QImage& page, QRandomGenerator& random) {
    QPainter painter(&page);
    const double w = page.width(), h = page.height();
    for (int block = 0; block < 3; ++block) {
        const QColor fill = QColor::fromHsv(int(random.bounded(360)), 60 + int(random.bounded(80)),
                                            200 + int(random.bounded(50)));
        const QRectF box(0.08 * w, (0.1 + 0.28 * block) * h, 0.84 * w, 0.2 * h);
        for (int row = 0; row < 6; row += 2)
            painter.fillRect(QRectF(box.left(), box.top() + row * box.height() / 6, box.width(),
                                    box.height() / 6),
                             fill);
        painter.setPen(QPen(fill.darker(200), 2));
        painter.drawRect(box);
    }
}

QImage page(double aspect, Scene scene, quint32 seed, QRandomGenerator& random) {
    const QSize size = QSize(int(1100 * aspect), 1100);
    static const Layout layouts[] = {Layout::letter, Layout::table, Layout::form,
                                     Layout::densePrint, Layout::photoAndLine};
    const bool tables = scene == Scene::tablesOnWhite || scene == Scene::tablesOnPale;
    const Layout layout = scene == Scene::closeForm ? Layout::form
                          : tables                  ? Layout::table
                                                    : layouts[random.bounded(5)];
    QImage printed = printedPage(size, layout, seed);
    if (tables)
        colourTables(printed, random);
    return printed;
}

// The paper's tone: the mean of the page's first row, which is blank margin.
int paperTone(const QImage& page) {
    const QColor c = page.pixelColor(page.width() / 2, 1);
    return (c.red() + c.green() + c.blue()) / 3;
}

// A page shaped as sheetAt makes it, made smaller where needed to fit inside the picture
// with a small margin, placed where it fits.
QPolygonF inside(QSize picture, double aspect, double keystone, double angle, double share,
                 QRandomGenerator& random) {
    QPolygonF shape = sheetAt(picture, aspect, keystone, angle, share, QPointF(0, 0));
    const QRectF box = shape.boundingRect();
    const double room = std::min(
        {1.0, 0.97 * picture.width() / box.width(), 0.97 * picture.height() / box.height()});
    shape = QTransform::fromScale(room, room).map(shape);
    return shape.translated(roomFor(picture, shape, random));
}

SheetPhoto photo(int index, Scene scene) {
    QRandomGenerator random(31000 + quint32(index));
    static const QSize sizes[] = {QSize(1200, 1600), QSize(1600, 1200), QSize(1125, 2000)};
    QSize size = sizes[random.bounded(3)];
    // A page captured nearly flat, filling most of the frame, is framed upright.
    if (scene == Scene::tablesOnWhite && size.width() > size.height())
        size.transpose();
    const double aspect = random.bounded(4) ? 0.707 : 0.773;
    const QImage printed = page(aspect, scene, 3000 + quint32(index), random);
    QImage image(size, QImage::Format_RGBA8888);
    QPolygonF sheet;
    switch (scene) {
    case Scene::tintedDesk:
    case Scene::heldSheet: {
        tintedDesk(image, paperTone(printed), random);
        sheet = anywhere(size, aspect, uniform(random, 0.62, 0.85), uniform(random, -35, 35),
                         uniform(random, 0.15, 0.25), random);
        break;
    }
    case Scene::closeForm: {
        image.fill(QColor::fromHsv(int(random.bounded(360)), 40, 60 + int(random.bounded(80))));
        QPolygonF shape = sheetAt(size, aspect, uniform(random, 0.93, 1.0), uniform(random, -4, 4),
                                  uniform(random, 0.55, 0.8), QPointF(0, 0));
        // As large as it comes, but leaving room on the other sides.
        const QRectF fit = shape.boundingRect();
        const double room =
            std::min({1.0, 0.92 * size.width() / fit.width(), 0.9 * size.height() / fit.height()});
        shape = QTransform::fromScale(room, room).map(shape);
        const QRectF box = shape.boundingRect();
        // One side off the picture by up to 6 %, or a few pixels inside its edge.
        const double over =
            random.bounded(2) ? uniform(random, 0.0, 0.06) * box.width() : -uniform(random, 1, 5);
        QPointF centre(size.width() / 2.0, size.height() * uniform(random, 0.42, 0.5));
        switch (random.bounded(3)) {
        case 0:
            centre.setX(size.width() - box.right() + over);
            break;
        case 1:
            centre.setX(-box.left() - over);
            break;
        default:
            centre.setY(-box.top() - over);
            break;
        }
        sheet = shape.translated(centre);
        break;
    }
    case Scene::tablesOnWhite:
        whiteSurround(image, paperTone(printed), random);
        sheet = inside(size, aspect, uniform(random, 0.96, 1.0), uniform(random, -3, 3),
                       uniform(random, 0.72, 0.85), random);
        break;
    case Scene::tablesOnPale: {
        const int surround = std::min(255, paperTone(printed) + int(random.bounded(10)));
        image.fill(QColor(surround, surround, surround));
        sheet = anywhere(size, aspect, uniform(random, 0.96, 1.0), uniform(random, -3, 3),
                         uniform(random, 0.72, 0.85), random);
        break;
    }
    case Scene::darkDesk: {
        darkDesk(image, random);
        sheet = anywhere(size, aspect, uniform(random, 0.75, 1.0), uniform(random, -30, 30),
                         uniform(random, 0.2, 0.5), random);
        break;
    }
    }
    drawSheet(image, printed, sheet);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        switch (scene) {
        case Scene::tintedDesk:
            for (int i = 0; i < 1 + int(random.bounded(3)); ++i)
                besideSheet(painter, size, sheet, random);
            cable(painter, size, sheet, random);
            pen(painter, size, sheet, random);
            pen(painter, size, sheet, random);
            break;
        case Scene::heldSheet:
            besideSheet(painter, size, sheet, random);
            cable(painter, size, sheet, random);
            pen(painter, size, sheet, random);
            hand(painter, size, sheet, int(random.bounded(4)), uniform(random, 0.15, 0.85), random);
            break;
        case Scene::closeForm: {
            const double stripe = uniform(random, 0.03, 0.06) * size.height();
            painter.fillRect(QRectF(0, size.height() - stripe, size.width(), stripe),
                             QColor::fromHsv(int(random.bounded(360)), 200, 200));
            hand(painter, size, sheet, 2, uniform(random, 0.15, 0.85), random);
            break;
        }
        case Scene::tablesOnWhite:
        case Scene::tablesOnPale:
            if (random.bounded(2))
                pen(painter, size, sheet, random);
            break;
        case Scene::darkDesk:
            cable(painter, size, sheet, random);
            cable(painter, size, sheet, random);
            pen(painter, size, sheet, random);
            break;
        }
    }
    lightUnevenly(image, random);
    softenWithNoise(image, random);
    const QString name = QStringLiteral("cluttered %1 %2")
                             .arg(index, 2, 10, QLatin1Char('0'))
                             .arg(QLatin1String(sceneNames[int(scene)]));
    return {name, image, unitQuad(sheet, size)};
}

} // namespace

QList<SheetPhoto> clutteredPhotos(int count) {
    QList<SheetPhoto> photos;
    for (int i = 0; i < count; ++i)
        photos.append(photo(i, Scene(i % sceneCount)));
    return photos;
}

QList<SheetPhoto> paleSurroundPhotos(int count) {
    QList<SheetPhoto> photos;
    for (int i = 0; i < count; ++i) {
        const int index = i * sceneCount + int(Scene::tablesOnWhite);
        photos.append(photo(index, Scene::tablesOnPale));
    }
    return photos;
}

} // namespace bench
