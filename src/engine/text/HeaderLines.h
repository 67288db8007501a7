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

// Of the lines that the naming weighs as the issuer's name (see
// SmartNamer::isNameCandidate) and that are no noise (see LineFilter::isNoise), this many
// of the most prominent (SmartNamer::prominence) are read again: a label, a number or an
// address set large ("TAX INVOICE") names nothing, and would leave the name unread.
inline constexpr int readAgainCount = 4;
// The letter height of the second reading alone: well above the page's (see
// readableCharacterHeight), where bold strokes and dots part.
inline constexpr double largerLetterHeight = 36;

// `line` with the words that both `alone` and `larger` read alike (the same letters and
// digits; of the two, the one read with more confidence) in the place of the words of
// `line` that lie more than half within them: where those are a run of words side by side
// in that same place and read other letters or digits, or are more than one word (a bold
// or broken name is read in pieces: "G ARDENI A"). A word that the two read differently,
// or whose place holds no such run of words of `line`, changes nothing. Pure function.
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
