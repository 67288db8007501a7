#pragma once

#include "engine/model/Models.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class AppState;

// What the inspector shows, read afresh from the state at every change: the target pages
// and the first of them, whose values every control shows.
struct Inspection {
    QList<QUuid> targets;
    std::optional<ScanPage> first;

    static Inspection of(const AppState& state);
    int count() const { return int(targets.size()); }
};

namespace inspectortexts {

// "Page" for fewer than two target pages, else "3 Pages".
QString header(int count);
// The page's paper size with its size in inches, or its pixel size, inches and resolution:
// "A4 · 8.3×11.7 in", "2480×3508 px · 8.3×11.7 in · 300 dpi".
QString sizeText(const ScanPage& page);
// `text` as shown on lines that may break only between its " · " parts: "300 dpi" never
// leaves its unit alone on the next line.
QString breakingAtParts(const QString& text);

} // namespace inspectortexts
