#include "common/TestRegistry.h"
#include "engine/analysis/DocumentDetector.h"
#include "engine/analysis/PageAnalysis.h"
#include "engine/support/PageFixtures.h"
#include "engine/support/SheetScenes.h"

#include <QPainter>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(Quad)

namespace {

double cornerError(const Quad& a, const Quad& b) {
    const auto d = [](QPointF p, QPointF q) { return std::hypot(p.x() - q.x(), p.y() - q.y()); };
    return std::max({d(a.topLeft, b.topLeft), d(a.topRight, b.topRight),
                     d(a.bottomLeft, b.bottomLeft), d(a.bottomRight, b.bottomRight)});
}

// A flat scan of a page with a ruled table and a thick frame inside its margins.
QImage tableAndFramePage() {
    QImage page = fixtures::textPage(QSize(850, 1100), fixtures::proseLines(4), 20);
    QPainter painter(&page);
    painter.fillRect(QRect(70, 200, 710, 50), QColor(190, 190, 195));
    painter.setPen(QPen(Qt::black, 3));
    for (int row = 0; row <= 6; ++row)
        painter.drawLine(70, 200 + row * 50, 780, 200 + row * 50);
    for (int column = 0; column <= 3; ++column)
        painter.drawLine(70 + column * 236, 200, 70 + column * 236, 500);
    painter.setPen(QPen(QColor(60, 30, 20), 14));
    painter.drawRect(QRect(70, 560, 710, 460));
    return page;
}

} // namespace

class TestDocumentDetector : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sheetIsFound_data() {
        QTest::addColumn<QImage>("photo");
        QTest::addColumn<Quad>("sheet");
        Quad sheet;
        QImage photo = fixtures::framedDeskPhoto(&sheet);
        QTest::newRow("dark-framed photo of a sheet on a light desk") << photo << sheet;
        photo = fixtures::tableSheetPhoto(&sheet);
        QTest::newRow("sheet with a table and an inner rectangle") << photo << sheet;
        photo = fixtures::coveredSheetPhoto(&sheet);
        QTest::newRow("corner under a thumb, bottom off the picture") << photo << sheet;
        photo = fixtures::cableAndPenPhoto(&sheet);
        QTest::newRow("a cable and a pen across two sides") << photo << sheet;
        photo = fixtures::tintedDeskPhoto(&sheet);
        QTest::newRow("a white sheet on a light tinted desk") << photo << sheet;
        photo = fixtures::offFrameSheetPhoto(&sheet);
        QTest::newRow("one side out of the picture") << photo << sheet;
        photo = fixtures::greyCardPhoto(&sheet);
        QTest::newRow("a grey card on a lighter desk") << photo << sheet;
        photo = fixtures::offFrameCardPhoto(&sheet);
        QTest::newRow("a grey card running out of the picture") << photo << sheet;
        photo = fixtures::whiteStripCardPhoto(&sheet);
        QTest::newRow("a card whose white strip meets a white desk") << photo << sheet;
    }
    void sheetIsFound() {
        QFETCH(QImage, photo);
        QFETCH(Quad, sheet);
        const auto outline = ImageProcessor::detectDocument(photo, 0.12);
        QVERIFY(outline.has_value());
        QVERIFY2(cornerError(*outline, sheet) < 0.02,
                 qPrintable(QString::number(cornerError(*outline, sheet))));
    }

    void flatScanHasNoOutline_data() {
        QTest::addColumn<QImage>("page");
        QTest::newRow("a photo and a line of text") << fixtures::photoAndLinePage();
        QTest::newRow("a table and a framed box") << tableAndFramePage();
        QTest::newRow("a slide printed dark around a light panel") << fixtures::darkSlidePage();
        QTest::newRow("a frame inside bare margins") << fixtures::framedBarePage();
        QTest::newRow("a shaded box amid text") << fixtures::shadedBoxPage();
        QTest::newRow("a shaded box cut by the picture's edge")
            << fixtures::shadedBoxPage().copy(0, 0, 560, 1169);
    }
    void flatScanHasNoOutline() {
        QFETCH(QImage, page);
        QVERIFY(!ImageProcessor::detectDocument(page, 0.12).has_value());
        QVERIFY(
            !(ImageProcessor::inkCoverage(page, PageEdits()) < ImageProcessor::blankInkCoverage));
    }

    // The confidence is the evidence: three supported sheet edges pass the 0.6 that
    // detectDocument asks for, a picture without any edges does not.
    void confidenceReflectsEdges() {
        const OpenCvDocumentDetector detector;
        Quad sheet;
        const auto found = detector.detect(fixtures::tableSheetPhoto(&sheet));
        QVERIFY(found && found->confidence > 0.6f);
        const auto plain =
            detector.detect(fixtures::filled(QSize(640, 480), QColor(120, 110, 100)));
        QVERIFY(!plain || !(plain->confidence > 0.6f));
    }
};

PAPERLOOM_TEST(TestDocumentDetector)
#include "tst_documentdetector.moc"
