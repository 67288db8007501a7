#include "common/TestRegistry.h"
#include "engine/support/PageFixtures.h"
#include "engine/support/TextPage.h"
#include "engine/text/TextSkew.h"

#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

enum class Extra { none, logo, table, tiltedEdge };

// A page of prose in DejaVu Sans, 26 px, turned clockwise by `tilt` about its centre,
// with a black logo, a ruled table or the dark edge of a steeply tilted sheet beside it.
QImage proseFixture(double tilt, Extra extra, int lineCount = 14) {
    QImage page(1100, 1000, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    if (extra == Extra::tiltedEdge) {
        // Not turned with the text: another sheet lying askew over the top.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 40, 40));
        painter.drawPolygon(QPolygonF({{0, 0}, {1100, 0}, {1100, 60}, {0, 200}}));
    }
    QTransform turn;
    turn.translate(page.width() / 2.0, page.height() / 2.0);
    turn.rotate(tilt);
    turn.translate(-page.width() / 2.0, -page.height() / 2.0);
    painter.setTransform(turn);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    painter.setFont(font);
    const int top = extra == Extra::none ? 120 : 300;
    const QStringList lines = fixtures::proseLines(lineCount);
    for (qsizetype i = 0; i < lines.size() && top + 45 * i < 900; ++i)
        painter.drawText(QPointF(90, top + 45 * double(i)), lines[i].left(52));
    painter.setBrush(Qt::black);
    if (extra == Extra::logo)
        painter.drawEllipse(QRectF(780, 40, 220, 220));
    if (extra == Extra::table) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 3));
        for (int x : {70, 420, 760, 1030})
            painter.drawLine(x, 40, x, 270);
        for (int y : {40, 100, 160, 220, 270})
            painter.drawLine(70, y, 1030, y);
    }
    return page;
}

// `image` turned clockwise by `degrees` about its centre on a white canvas of its size.
QImage turned(const QImage& image, double degrees) {
    QImage result(image.size(), QImage::Format_Grayscale8);
    result.fill(255);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(image.width() / 2.0, image.height() / 2.0);
    painter.rotate(degrees);
    painter.translate(-image.width() / 2.0, -image.height() / 2.0);
    painter.drawImage(0, 0, image);
    return result;
}

} // namespace

class TestTextSkew : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The turn that levels the lines is the page's tilt undone, whatever else is on it:
    // prose, a narrow receipt on a dark table, a logo, a ruled table, a sheet lying
    // askew over the top.
    void findsTheTilt_data() {
        QTest::addColumn<QImage>("page");
        QTest::addColumn<double>("tilt");
        for (const double tilt : {0.0, -1.0, 1.0, -3.0, 3.0, -5.0, 5.0}) {
            const QString degrees = QString::number(tilt);
            QTest::newRow(qPrintable(QStringLiteral("prose ") + degrees))
                << proseFixture(tilt, Extra::none) << tilt;
            QTest::newRow(qPrintable(QStringLiteral("receipt ") + degrees))
                << turned(testing::receiptPhoto().image, tilt) << tilt;
        }
        for (const double tilt : {0.0, -4.0, 5.0}) {
            const QString degrees = QString::number(tilt);
            QTest::newRow(qPrintable(QStringLiteral("logo ") + degrees))
                << proseFixture(tilt, Extra::logo) << tilt;
            QTest::newRow(qPrintable(QStringLiteral("table ") + degrees))
                << proseFixture(tilt, Extra::table) << tilt;
            QTest::newRow(qPrintable(QStringLiteral("askew sheet ") + degrees))
                << proseFixture(tilt, Extra::tiltedEdge) << tilt;
        }
        QTest::newRow("bilevel 3") << proseFixture(3, Extra::none)
                                          .convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
                                   << 3.0;
    }
    void findsTheTilt() {
        QFETCH(QImage, page);
        QFETCH(double, tilt);
        const std::optional<double> skew = textSkew(page);
        QVERIFY(skew);
        QVERIFY2(std::abs(*skew + tilt) < 0.3, qPrintable(QString::number(*skew)));
    }

    // A black and white page's ink is read from its bits: the tilt is exactly that of
    // its gray copy, whichever order its bits and colours come in.
    void bilevelPagesTiltAsTheirGrayCopies_data() {
        QTest::addColumn<QImage>("page");
        const QImage mono =
            proseFixture(4, Extra::logo).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        QImage whiteFirst = mono;
        whiteFirst.invertPixels();
        whiteFirst.setColorTable({mono.color(1), mono.color(0)});
        QTest::newRow("high bit first") << mono;
        QTest::newRow("low bit first") << mono.convertToFormat(QImage::Format_MonoLSB);
        QTest::newRow("white as colour 0") << whiteFirst;
    }
    void bilevelPagesTiltAsTheirGrayCopies() {
        QFETCH(QImage, page);
        const std::optional<double> skew = textSkew(page);
        QVERIFY(skew);
        QCOMPARE(skew, textSkew(page.convertToFormat(QImage::Format_Grayscale8)));
    }

    // Too little text to tell a tilt from is no tilt: nothing is turned.
    void weakEvidenceTurnsNothing_data() {
        QTest::addColumn<QImage>("page");
        QImage blank(800, 600, QImage::Format_Grayscale8);
        blank.fill(255);
        QTest::newRow("blank") << blank;
        QTest::newRow("one short line") << proseFixture(4, Extra::none, 1).copy(0, 0, 400, 600);
        QImage picture(800, 600, QImage::Format_Grayscale8);
        picture.fill(255);
        QPainter painter(&picture);
        painter.setBrush(Qt::black);
        painter.rotate(4);
        painter.drawRect(100, 100, 500, 300);
        painter.end();
        QTest::newRow("picture alone") << picture;
    }
    void weakEvidenceTurnsNothing() {
        QFETCH(QImage, page);
        const StraightenedImage straightened = straightenText(page);
        QCOMPARE(straightened.degrees, 0.0);
        QCOMPARE(straightened.image.size(), page.size());
    }

    // A tilt of a degree or more is undone on a copy large enough to hold the page; one
    // below a degree is left as it is.
    void straightensOnlyClearTilts_data() {
        QTest::addColumn<double>("tilt");
        QTest::addColumn<bool>("turns");
        QTest::newRow("half a degree") << 0.5 << false;
        QTest::newRow("two degrees") << 2.0 << true;
        QTest::newRow("five degrees anticlockwise") << -5.0 << true;
    }
    void straightensOnlyClearTilts() {
        QFETCH(double, tilt);
        QFETCH(bool, turns);
        const QImage page = proseFixture(tilt, Extra::none);
        const StraightenedImage straightened = straightenText(page);
        if (!turns) {
            QCOMPARE(straightened.degrees, 0.0);
            return;
        }
        QVERIFY2(std::abs(straightened.degrees + tilt) < 0.3,
                 qPrintable(QString::number(straightened.degrees)));
        QVERIFY(straightened.image.width() > page.width());
        QVERIFY(straightened.image.height() > page.height());
        // The straightened copy's centre is the page's centre.
        const QPointF centre = straightened.toOriginal.map(
            QPointF(straightened.image.width() / 2.0, straightened.image.height() / 2.0));
        QVERIFY(std::abs(centre.x() - page.width() / 2.0) < 1.0);
        QVERIFY(std::abs(centre.y() - page.height() / 2.0) < 1.0);
        // Its lines are level: the page measured again needs no turn.
        const std::optional<double> left = textSkew(straightened.image);
        QVERIFY(left && std::abs(*left) < 0.3);
    }
};

PAPERLOOM_TEST(TestTextSkew)
#include "tst_textskew.moc"
