#pragma once

#include "engine/model/Models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The issuer's name (usually a company) read from the prominent lines at the top of a
// page. Pure functions over process-wide constant tables; any thread.
namespace SmartNamer {

// Fragments that mark a line as a label rather than a name (matched in lower case).
const QStringList& labelWords();

// Whether one line reads like a name: enough letters, few digits, confident, no label,
// colon or address.
bool isCompanyCandidate(const OCRLine& line);

// Whether a line stands high enough on the page to name the issuer (in the upper 45 %).
bool inNameArea(const OCRLine& line);

// Whether company() weighs a line as the name: in the name area and reading like a name
// once a line with a comma and a digit is cut before the comma ("Acme Ltd, 12 High St").
bool isNameCandidate(const OCRLine& line);

// How prominent a line is as the name: letter size weighs heavily (0.01 of box height
// counts as much as 0.2 of height on the page). The most prominent candidate is the name.
double prominence(const OCRLine& line);

// Only letters, numerals, " ", "&", ".", "-" and ","; at most six words and 60
// characters; all-lower or all-upper text recapitalized. May be empty.
QString clean(const QString& text);

// The cleaned name from lines given top first; none when no line qualifies.
std::optional<QString> company(const QList<OCRLine>& lines);

} // namespace SmartNamer
