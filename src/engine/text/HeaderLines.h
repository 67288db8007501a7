#pragma once

#include "engine/text/TesseractEngine.h"

#include <QImage>
#include <QList>

#include <functional>

// The lines at the head of a page, where the issuer's name stands, read twice more by
// themselves (see LineAlone): as they stand and with larger letters. The page's reading
// misreads letters of a name set in large, bold, faint or dot-matrix print, and which
// letters it misreads changes with the line's threshold and size; what two readings of
// the line alone read alike is taken over the page's reading. Neither reading's
// confidence tells its right words from its wrong ones.
namespace HeaderLines {

// Of the lines in the head of the page (see SmartNamer::inNameArea) that hold two letters
// or more and are no noise (see LineFilter::isNoise), this many of the most prominent
// (SmartNamer::prominence) are read again.
inline constexpr int readAgainCount = 4;
// The letter height of the second reading alone: well above the page's (see
// readableCharacterHeight), where bold strokes and dots part.
inline constexpr double largerLetterHeight = 36;

// Each word of `line` replaced by the word that both `alone` and `larger` read where it
// lies, when the two read it alike and with other letters or digits than `line` (not
// only other punctuation); a word of either that lies
// over more than one word of the other lines, or none, changes nothing. Pure function.
TesseractEngine::Line voted(const TesseractEngine::Line& line, const TesseractEngine::Line& alone,
                            const TesseractEngine::Line& larger);

// The engine a reader thread reads with; called on that thread.
using EngineOf = std::function<TesseractEngine&()>;

// The lines as read from `image`, with the head's most prominent lines read again and put
// to the vote (see voted); a line that the vote would make noise is left as it was. The
// lines' readings run side by side on the reader threads (see ReaderThreads), each with
// its thread's engine from `engineOf`: not to be called on a reader thread. `dpi` as for
// TesseractEngine::recognizeLines. Throws like TesseractEngine::recognizeLines.
QList<TesseractEngine::Line> readAgain(QList<TesseractEngine::Line> lines, const QImage& image,
                                       int dpi, const EngineOf& engineOf);

} // namespace HeaderLines
