#include "support/BenchSupport.h"

#include "acquisition/scanner/ScannerManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace bench {

Timed timeImg2pdf(const QStringList& inputs, const QString& output) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("img2pdf"),
                  inputs + QStringList{QStringLiteral("--imgsize"), QStringLiteral("300dpi"),
                                       QStringLiteral("-o"), output});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        std::fprintf(stderr, "img2pdf failed: %s\n", process.readAllStandardError().constData());
    return {timer.nsecsElapsed() / 1e9, QFileInfo(output).size()};
}

QString sharedData(const QString& name) {
    const QString relative = QStringLiteral("shared/data");
    // The source tree's folder, whose parent holds `shared` in a plain checkout.
    QDir folder(QDir::cleanPath(QStringLiteral(PAPERLOOM_BENCH_DIR "/..")));
    const QString first = QDir(folder.filePath(QStringLiteral(".."))).filePath(relative);
    QString found;
    while (found.isEmpty() && folder.cdUp())
        if (QFileInfo(folder.filePath(relative)).isDir())
            found = folder.filePath(relative);
    const QString data = QDir::cleanPath(found.isEmpty() ? first : found);
    return name.isEmpty() ? data : QDir(data).filePath(name);
}

long peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QImage scannedPage(bool colour, quint32 seed, QList<OCRLine>* lines) {
    QImage image(pageWidth, pageHeight, QImage::Format_RGBA8888);
    image.fill(colour ? QColor(250, 247, 238) : QColor(255, 255, 255));
    QPainter painter(&image);
    if (colour) {
        painter.fillRect(QRect(200, 180, 700, 260), QColor(30, 90, 170));
        painter.setBrush(QColor(220, 60, 40));
        painter.drawEllipse(QRect(1900, 160, 320, 320));
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(42);
    painter.setFont(font);
    painter.setPen(QColor(25, 25, 30));
    const QFontMetrics metrics(font);
    QRandomGenerator random(seed);
    for (int line = 0; line < 60; ++line) {
        QString text;
        for (int word = 0; word < 12; ++word) {
            const int length = 2 + int(random.bounded(8));
            for (int c = 0; c < length; ++c) {
                text += QChar(u'a' + random.bounded(26));
            }
            text += QLatin1Char(' ');
        }
        const QPoint origin(220, 620 + line * 46);
        painter.drawText(origin, text);
        if (lines) {
            const QRect box = metrics.boundingRect(text).translated(origin);
            lines->append(OCRLine{
                text.trimmed(),
                QRectF(double(box.left()) / pageWidth, 1.0 - double(box.bottom()) / pageHeight,
                       double(box.width()) / pageWidth, double(box.height()) / pageHeight),
                0.95f});
        }
    }
    painter.end();
    for (int y = 0; y < pageHeight; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < pageWidth * 4; x += 4) {
            const int noise = int(random.bounded(5)) - 2;
            for (int c = 0; c < 3; ++c) {
                row[x + c] = uchar(std::clamp(row[x + c] + noise, 0, 255));
            }
        }
    }
    return colour ? image : image.convertToFormat(QImage::Format_Grayscale8);
}

void useSaneConfiguration(const QMap<QString, QByteArray>& files) {
    static QTemporaryDir folder;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(folder.filePath(it.key()));
        if (file.open(QIODevice::WriteOnly))
            file.write(it.value());
    }
    qputenv("SANE_CONFIG_DIR", folder.path().toLocal8Bit());
}

std::unique_ptr<ScannerController> scannerWithoutDevices() {
    useSaneConfiguration({{QStringLiteral("dll.conf"), QByteArray()}});
    return std::make_unique<ScannerManager>();
}

void useTemporaryHome(const QTemporaryDir& home) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace bench
