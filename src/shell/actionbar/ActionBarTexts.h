#pragma once

#include <QString>
#include <QStringList>

// The action bar's texts, from the page count, the number of selected pages and the
// number of unsaved pages. Numbers are plain decimal digits without grouping.
namespace actionBarTexts {

// "5 pages · 2 selected · 3 unsaved", "5 pages · saved", "1 page".
QString countText(int pages, int selected, int unsaved);
// The parts of countText, in order ("5 pages", "2 selected", "3 unsaved"), and the text
// that joins them.
QStringList countParts(int pages, int selected, int unsaved);
QString separator();

// "Save 2 Pages…" when more than one but not every page is selected, else "Save…".
QString saveTitle(int selected, int pages);

} // namespace actionBarTexts
