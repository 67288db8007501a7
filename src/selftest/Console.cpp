#include "selftest/Console.h"

#include "engine/platform/NativePath.h"

#include <QImage>

#include <cstdio>

namespace SelfTest {

void printLine(const QStringList& items) {
    printLine(items.join(QLatin1Char(' ')));
}

void printLine(const QString& line) {
    // File names keep the bytes they came with, also where those are not UTF-8.
    const QByteArray bytes = nativepath::encode(line) + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void printCheck(bool passed, const QString& text) {
    printLine({passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"), text});
}

QString sizeText(QSize size) {
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

QString sizeText(const QImage& image) {
    return sizeText(image.size());
}

} // namespace SelfTest
