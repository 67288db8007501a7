#include "shell/actionbar/ActionBarTexts.h"

QString actionBarTexts::separator() {
    return QStringLiteral(" \u00B7 ");
}

QStringList actionBarTexts::countParts(int pages, int selected, int unsaved) {
    QStringList parts{QString::number(pages) + QStringLiteral(" page")};
    if (pages != 1)
        parts.first() += QLatin1Char('s');
    if (selected != 0)
        parts.append(QString::number(selected) + QStringLiteral(" selected"));
    if (unsaved > 0 && unsaved < pages)
        parts.append(QString::number(unsaved) + QStringLiteral(" unsaved"));
    else if (unsaved == 0)
        parts.append(QStringLiteral("saved"));
    return parts;
}

QString actionBarTexts::countText(int pages, int selected, int unsaved) {
    return countParts(pages, selected, unsaved).join(separator());
}

QString actionBarTexts::saveTitle(int selected, int pages) {
    if (selected > 1 && selected < pages)
        return QStringLiteral("Save ") + QString::number(selected) + QStringLiteral(" Pages\u2026");
    return QStringLiteral("Save\u2026");
}
