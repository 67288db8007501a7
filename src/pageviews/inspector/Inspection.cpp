#include "pageviews/inspector/Inspection.h"

#include "workspace/state/AppState.h"
#include "workspace/state/ScanDocument.h"

#include <QCoreApplication>

Inspection Inspection::of(const AppState& state) {
    Inspection inspection;
    inspection.targets = state.targetIDs();
    if (!inspection.targets.isEmpty())
        inspection.first = state.document().page(inspection.targets.first());
    return inspection;
}

namespace inspectortexts {

QString header(int count) {
    if (count < 2)
        return QCoreApplication::translate("InspectorView", "Page");
    return QCoreApplication::translate("InspectorView", "%1 Pages").arg(count);
}

QString sizeText(const ScanPage& page) {
    if (page.edits.paper) {
        if (const std::optional<QSizeF> size = inches(*page.edits.paper))
            return QString::asprintf("%s \u00b7 %.2g\u00d7%.3g in",
                                     qUtf8Printable(label(*page.edits.paper)), size->width(),
                                     size->height());
    }
    const int width = page.source.width();
    const int height = page.source.height();
    const double dpi = page.dpi;
    return QString::asprintf("%d\u00d7%d px \u00b7 %.1f\u00d7%.1f in \u00b7 %d dpi", width, height,
                             width / dpi, height / dpi, int(dpi));
}

QString breakingAtParts(const QString& text) {
    const QString separator = QStringLiteral(" \u00b7 ");
    QStringList parts = text.split(separator);
    for (QString& part : parts)
        part.replace(QLatin1Char(' '), QChar(0x00A0));
    return parts.join(separator);
}

} // namespace inspectortexts
