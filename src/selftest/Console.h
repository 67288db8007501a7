#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QImage;

// Plain output lines of the command-line modes on standard output: the items joined by
// single spaces, a line feed, UTF-8, flushed at once so that lines interleave correctly
// with anything else the process writes. Main thread only.
namespace SelfTest {

void printLine(const QStringList& items);
void printLine(const QString& line);

// "PASS text" or "FAIL text".
void printCheck(bool passed, const QString& text);

// An image's size text: width, "x", height without spaces (2480x3508).
QString sizeText(const QImage& image);
QString sizeText(QSize size);

} // namespace SelfTest
