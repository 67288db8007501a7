#include "engine/support/SheetScenes.h"

#include "engine/support/PageFixtures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>

namespace fixtures {
namespace {

// Draws `page` into the quadrilateral `corners` (top-left, top-right, bottom-right,
// bottom-left, pixels) and returns its unit outline.
Quad drawSheet(QImage& picture, const QImage& page, const QPolygonF& corners) {
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const double w = page.width(), h = page.height();
    QTransform map;
    QTransform::quadToQuad(QPolygonF({QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)}),
                           corners, map);
    painter.setTransform(map);
    painter.drawImage(0, 0, page);
    const auto unit = [&](QPointF p) {
        return QPointF(p.x() / picture.width(), 1 - p.y() / picture.height());
    };
    return Quad{unit(corners[0]), unit(corners[1]), unit(corners[3]), unit(corners[2])};
}

QPointF unitPoint(QPointF p, QSize picture) {
    return QPointF(p.x() / picture.width(), 1 - p.y() / picture.height());
}

// Where the side from `inside` to `outside` (pixels) leaves the picture, in unit
// coordinates.
QPointF leaving(QPointF inside, QPointF outside, QSize picture) {
    const QPointF along = outside - inside;
    double t = 1;
    if (along.x() > 0)
        t = std::min(t, (picture.width() - inside.x()) / along.x());
    if (along.x() < 0)
        t = std::min(t, -inside.x() / along.x());
    if (along.y() > 0)
        t = std::min(t, (picture.height() - inside.y()) / along.y());
    if (along.y() < 0)
        t = std::min(t, -inside.y() / along.y());
    return unitPoint(inside + along * t, picture);
}

// Sensor noise of ±spread on every channel.
void addNoise(QImage& image, int spread) {
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width() * 4; x += 4) {
            const int noise = int(random.bounded(2 * spread + 1)) - spread;
            for (int c = 0; c < 3; ++c)
                row[x + c] = uchar(std::clamp(row[x + c] + noise, 0, 255));
        }
    }
}

} // namespace

QImage darkSlidePage() {
    const int w = 1240, h = 1754;
    QImage image = filled(QSize(w, h), QColor(20, 22, 30));
    QPainter painter(&image);
    painter.fillRect(QRect(w * 12 / 100, h / 4, w * 76 / 100, h * 45 / 100), QColor(245, 245, 245));
    QFont font;
    font.setPixelSize(h / 40);
    painter.setFont(font);
    painter.setPen(QColor(235, 235, 235));
    painter.drawText(QPoint(w / 8, h / 10), QStringLiteral("Quarterly figures and outlook"));
    painter.setPen(Qt::black);
    painter.drawText(QPoint(w / 6, h * 3 / 10), QStringLiteral("Revenue grew in every region"));
    return image;
}

QImage photoAndLinePage() {
    QImage page = textPage(QSize(827, 1169), {}, 20);
    QPainter painter(&page);
    QLinearGradient sky(QPointF(70, 70), QPointF(757, 600));
    sky.setColorAt(0, QColor(40, 60, 110));
    sky.setColorAt(1, QColor(30, 25, 20));
    painter.fillRect(QRectF(70, 70, 687, 520), sky);
    painter.setBrush(QColor(200, 170, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(600, 200), 60, 60);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(70, 630, QStringLiteral("The harbour at dusk, seen from the old lighthouse"));
    painter.end();
    addNoise(page, 2);
    return page;
}

QImage framedBarePage() {
    QImage page = textPage(QSize(827, 1169), {}, 20);
    QPainter painter(&page);
    painter.setPen(QPen(QColor(90, 40, 30), 20));
    painter.drawRect(QRect(66, 66, 695, 1037));
    painter.end();
    QImage text = textPage(QSize(560, 700), proseLines(12), 20);
    QPainter(&page).drawImage(QPoint(133, 230), text);
    addNoise(page, 2);
    return page;
}

QImage shadedBoxPage() {
    QImage page = textPage(QSize(827, 1169), proseLines(36), 20);
    QPainter painter(&page);
    painter.fillRect(QRect(160, 420, 507, 330), QColor(200, 200, 204));
    painter.end();
    addNoise(page, 2);
    return page;
}

QImage framedDeskPhoto(Quad* sheet) {
    // A light desk lit in the middle, the picture's border falling off to dark: the light
    // part is a rounded patch, with a dark frame around it.
    QImage photo(QSize(1200, 900), QImage::Format_RGBA8888);
    QRadialGradient light(QPointF(600, 450), 700);
    light.setColorAt(0, QColor(205, 198, 188));
    light.setColorAt(0.62, QColor(190, 184, 175));
    light.setColorAt(0.8, QColor(30, 28, 26));
    light.setColorAt(1, QColor(12, 11, 10));
    QPainter(&photo).fillRect(photo.rect(), light);
    const QImage page = textPage(QSize(600, 800), proseLines(14), 18);
    *sheet = drawSheet(
        photo, page,
        QPolygonF({QPointF(380, 150), QPointF(840, 190), QPointF(800, 760), QPointF(330, 720)}));
    addNoise(photo, 4);
    return photo;
}

QImage tableSheetPhoto(Quad* sheet) {
    QImage photo = filled(QSize(1200, 1600), QColor(95, 92, 90));
    QImage page = textPage(QSize(850, 1100), proseLines(3), 22);
    QPainter painter(&page);
    painter.setPen(QPen(Qt::black, 4));
    for (int row = 0; row <= 8; ++row)
        painter.drawLine(80, 260 + row * 60, 770, 260 + row * 60);
    for (int column = 0; column <= 4; ++column)
        painter.drawLine(80 + column * 172, 260, 80 + column * 172, 740);
    painter.setPen(QPen(QColor(40, 40, 40), 6));
    painter.drawRect(QRect(80, 800, 690, 220));
    painter.end();
    *sheet = drawSheet(
        photo, page,
        QPolygonF({QPointF(230, 180), QPointF(1010, 230), QPointF(960, 1420), QPointF(170, 1380)}));
    addNoise(photo, 4);
    return photo;
}

QImage coveredSheetPhoto(Quad* sheet) {
    QImage photo = filled(QSize(1200, 1600), QColor(55, 45, 40));
    const QImage page = textPage(QSize(850, 1100), proseLines(16), 22);
    const QPointF topLeft(200, 220), topRight(1000, 260), bottomRight(1050, 1700),
        bottomLeft(150, 1680);
    drawSheet(photo, page, QPolygonF({topLeft, topRight, bottomRight, bottomLeft}));
    *sheet = Quad{unitPoint(topLeft, photo.size()), unitPoint(topRight, photo.size()),
                  leaving(topLeft, bottomLeft, photo.size()),
                  leaving(topRight, bottomRight, photo.size())};
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(205, 150, 120));
    painter.drawEllipse(QPointF(990, 260), 120, 90); // a thumb over the top-right corner
    painter.end();
    addNoise(photo, 4);
    return photo;
}

QImage cableAndPenPhoto(Quad* sheet) {
    QImage photo = filled(QSize(1200, 1600), QColor(150, 146, 140));
    const QImage page = textPage(QSize(850, 1100), proseLines(14), 22);
    *sheet = drawSheet(
        photo, page,
        QPolygonF({QPointF(260, 300), QPointF(980, 380), QPointF(900, 1350), QPointF(190, 1260)}));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath cable(QPointF(0, 180));
    cable.cubicTo(QPointF(500, 250), QPointF(700, 600), QPointF(1200, 420));
    painter.setPen(QPen(QColor(30, 30, 34), 7, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(cable);
    painter.translate(945, 860); // a pen over the right side
    painter.rotate(-60);
    painter.setPen(QPen(QColor(10, 10, 30), 1));
    painter.setBrush(QColor(20, 30, 90));
    painter.drawRoundedRect(QRectF(-170, -9, 340, 18), 9, 9);
    painter.end();
    addNoise(photo, 4);
    return photo;
}

QImage tintedDeskPhoto(Quad* sheet) {
    QImage photo = filled(QSize(1200, 1600), QColor(236, 222, 222));
    const QImage page = textPage(QSize(850, 1100), proseLines(14), 22);
    QImage paper = page;
    {
        // The desk is about 15 grey levels darker than the paper and pink.
        QPainter painter(&paper);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(paper.rect(), QColor(246, 246, 246));
    }
    *sheet = drawSheet(
        photo, paper,
        QPolygonF({QPointF(380, 420), QPointF(860, 520), QPointF(820, 1160), QPointF(300, 1080)}));
    addNoise(photo, 3);
    return photo;
}

namespace {

// The corners of a card lying at a slant, `shift` pixels from where the card scenes lay it.
QPolygonF cardCorners(QPointF shift = {}) {
    return QPolygonF(
               {QPointF(180, 560), QPointF(1010, 640), QPointF(985, 1140), QPointF(150, 1070)})
        .translated(shift);
}

// Lays `card` on `photo` at `corners`, its thickness casting a thin shadow `shadow`
// pixels below and to the right of it with opacity `alpha`, and adds the sensor's noise.
QImage layCard(QImage photo, const QImage& card, const QPolygonF& corners, QPointF shadow,
               int alpha, Quad* sheet) {
    {
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, alpha));
        painter.drawPolygon(corners.translated(shadow));
    }
    *sheet = drawSheet(photo, card, corners);
    addNoise(photo, 3);
    return photo;
}

// A grey card with a dark band, print and a bar code.
QImage greyCard() {
    QImage card = filled(QSize(856, 540), QColor(205, 208, 200));
    {
        QPainter painter(&card);
        painter.fillRect(QRect(0, 40, 856, 90), QColor(25, 25, 25));
        for (int bar = 0; bar < 40; ++bar)
            painter.fillRect(QRect(30 + bar * 17, 450, 8 + bar % 3 * 3, 70), Qt::black);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(26);
        painter.setFont(font);
        painter.setPen(QColor(40, 40, 60));
        for (int line = 0; line < 5; ++line)
            painter.drawText(40, 190 + line * 50, QStringLiteral("Class D  licence to drive"));
    }
    return card;
}

} // namespace

QImage greyCardPhoto(Quad* sheet) {
    return layCard(filled(QSize(1200, 1600), QColor(236, 236, 238)), greyCard(), cardCorners(),
                   QPointF(3, 4), 60, sheet);
}

QImage offFrameCardPhoto(Quad* sheet) {
    const QPolygonF corners = cardCorners(QPointF(420, 0));
    QImage photo = layCard(filled(QSize(1200, 1600), QColor(236, 236, 238)), greyCard(), corners,
                           QPointF(3, 4), 60, sheet);
    *sheet =
        Quad{unitPoint(corners[0], photo.size()), leaving(corners[0], corners[1], photo.size()),
             unitPoint(corners[3], photo.size()), leaving(corners[3], corners[2], photo.size())};
    return photo;
}

QImage whiteStripCardPhoto(Quad* sheet) {
    const QColor desk(236, 236, 238);
    QImage photo = filled(QSize(1200, 1600), desk);
    QImage card = filled(QSize(856, 540), QColor(200, 204, 196));
    {
        QPainter painter(&card);
        // A line of small print above a dark band near the top edge.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(22);
        painter.setFont(font);
        painter.setPen(QColor(40, 40, 60));
        painter.drawText(40, 48, QStringLiteral("ISSUED 2024 06 18  DL 4471"));
        // Glare takes the top edge's right part to the desk's white.
        painter.fillRect(QRect(520, 0, 336, 62), desk);
        painter.fillRect(QRect(0, 62, 856, 88), QColor(25, 25, 25));
        font.setPixelSize(26);
        painter.setFont(font);
        for (int line = 0; line < 4; ++line)
            painter.drawText(40, 200 + line * 48, QStringLiteral("Class D  licence to drive"));
        // The bottom strip is as white as the desk and carries a bar code.
        painter.fillRect(QRect(0, 400, 856, 140), desk);
        for (int bar = 0; bar < 40; ++bar)
            painter.fillRect(QRect(30 + bar * 17, 425, 8 + bar % 3 * 3, 80), Qt::black);
    }
    return layCard(photo, card, cardCorners(), QPointF(5, 7), 90, sheet);
}

QImage offFrameSheetPhoto(Quad* sheet) {
    QImage photo = filled(QSize(1200, 1600), QColor(60, 50, 45));
    const QImage page = textPage(QSize(850, 1100), proseLines(16), 22);
    const QPointF topLeft(300, 250), topRight(1350, 290), bottomRight(1300, 1400),
        bottomLeft(250, 1360);
    drawSheet(photo, page, QPolygonF({topLeft, topRight, bottomRight, bottomLeft}));
    *sheet =
        Quad{unitPoint(topLeft, photo.size()), leaving(topLeft, topRight, photo.size()),
             unitPoint(bottomLeft, photo.size()), leaving(bottomLeft, bottomRight, photo.size())};
    addNoise(photo, 4);
    return photo;
}

} // namespace fixtures
