#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Generated input files for the check modes. Need a QGuiApplication (fonts).
namespace fixtures {

// A private folder for a test's files.
struct Folder {
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

// A printed line: text, pixel size and baseline (top-left origin).
struct PrintedLine {
    QString text;
    int pixelSize;
    QPointF baseline;
};

// An off-white RGBA page with the lines in black Nimbus Sans bold.
QImage printedPage(QSize size, const QList<PrintedLine>& lines);

// A 1000 × 800 invoice of Acme Hardware Ltd. dated March 14, 2026.
QImage invoicePage();

// Writes the images as a PDF, one page each at 150 dpi; false on failure.
bool writePdf(const QList<QImage>& pages, const QString& path);

} // namespace fixtures
