// Shared pieces of the benchmarks: a synthetic scanned page, img2pdf runs, peak memory.
#pragma once

#include "workspace/state/ScannerController.h"

#include <QMap>
#include <QTemporaryDir>
#include <memory>

#include "engine/model/Models.h"

#include <QImage>
#include <QList>
#include <QStringList>

namespace bench {

// A4 at 300 dpi.
inline constexpr int pageWidth = 2480;
inline constexpr int pageHeight = 3508;

// A page like a scanned letter: paper tone, a coloured letterhead, 60 lines of text and a
// little sensor noise; RGBA in colour, else gray. With `lines`, the text lines drawn,
// as a recognizer would report them (unit boxes, origin bottom-left).
QImage scannedPage(bool colour, quint32 seed, QList<OCRLine>* lines = nullptr);

// A run's time and the size of the file it wrote.
struct Timed {
    double seconds = 0;
    qint64 bytes = 0;
};

// img2pdf of the image files into `output`, pages at 300 dpi where the files state none.
Timed timeImg2pdf(const QStringList& inputs, const QString& output);

// The shared sample pages: `../shared/data` beside the source tree, looked for beside
// each folder above it too, so that a worktree below the project's folder finds them;
// the first candidate when none holds them (a message then names it). With `name`, that
// file or folder inside it.
QString sharedData(const QString& name = QString());

// The peak resident memory of the process so far.
long peakMemoryMiB();

// The program's scanner controller on a private, empty SANE configuration: it finds no
// scanner and never touches the machine's.
std::unique_ptr<ScannerController> scannerWithoutDevices();

// Keeps the bench away from the user's files: HOME and the XDG configuration, state and
// cache folders point at `home`, and Qt draws offscreen unless a platform is set.
void useTemporaryHome(const QTemporaryDir& home);

// Points SANE at a private configuration folder holding these files (name → contents);
// before SANE starts. The folder lives for the whole run.
void useSaneConfiguration(const QMap<QString, QByteArray>& files);

} // namespace bench
