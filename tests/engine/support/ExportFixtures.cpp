#include "engine/support/ExportFixtures.h"

#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>

namespace testing {

ToolResult runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    if (!process.waitForFinished(120000)) {
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QMap<QString, QString> pdfInfo(const QString& path, const QStringList& extra) {
    const ToolResult result =
        runTool(QStringLiteral("pdfinfo"),
                extra + QStringList{QStringLiteral("-l"), QStringLiteral("100"), path});
    QMap<QString, QString> fields;
    if (result.exitCode != 0) {
        return fields;
    }
    for (const QString& line : QString::fromUtf8(result.out).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0) {
            fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
        }
    }
    return fields;
}

RenderedPage makePage(int width, int height, double dpi, bool monochrome, quint32 seed) {
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    QRandomGenerator random(seed);
    if (!monochrome) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                row[x] = random.generate() | 0xFF000000u; // opaque RGBA noise
            }
        }
    }
    QPainter painter(&image);
    for (int bar = 0; bar < 8; ++bar) {
        painter.fillRect(
            QRect(width / 10, height / 10 + bar * height / 10, width / 2, std::max(1, height / 40)),
            QColor(20 * bar, 30, 60));
    }
    painter.end();
    RenderedPage page;
    page.image = monochrome ? image.convertToFormat(QImage::Format_Grayscale8) : image;
    page.dpi = dpi;
    page.monochrome = monochrome;
    return page;
}

} // namespace testing
