#include "engine/support/Lines.h"

#include <ctime>

namespace testing {

OCRLine lineAt(const QString& text, double x, double y, double width, double height,
               float confidence) {
    return OCRLine{text, QRectF(x, y, width, height), confidence};
}

QList<OCRLine> stacked(const QStringList& texts) {
    QList<OCRLine> lines;
    for (qsizetype i = 0; i < texts.size(); ++i)
        lines.append(lineAt(texts[i], 0.1, 0.9 - 0.05 * double(i), 0.4, 0.02));
    return lines;
}

FixedTimeZone::FixedTimeZone(const QByteArray& zone)
    : previous_(qgetenv("TZ")), hadPrevious_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
}

FixedTimeZone::~FixedTimeZone() {
    if (hadPrevious_)
        qputenv("TZ", previous_);
    else
        qunsetenv("TZ");
    tzset();
}

QDateTime localTime(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

} // namespace testing
