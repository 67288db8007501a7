#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <future>

// A recognized line for scoring: its text and the recognizer's confidence 0…1.
struct RecognizedText {
    QString text;
    float confidence = 0;
};

// Reads the horizontal text lines of a picture at each of its four clockwise quarter
// turns. Implementations may be called from several threads at once.
class TurnRecognizer {
public:
    // Whether the lines read upright and upside down decide the orientation without the
    // quarter turns.
    using Settled = std::function<bool(const QList<RecognizedText>& upright,
                                       const QList<RecognizedText>& upsideDown)>;

    virtual ~TurnRecognizer() = default;
    // Element t holds the lines read from the picture turned by t quarter turns. When
    // `settled` holds for turns 0 and 2, the quarter turns (1 and 3) may be left unread
    // and give no lines.
    virtual std::array<QList<RecognizedText>, 4> recognizeTurns(const QImage& picture,
                                                                const Settled& settled) const = 0;
};

// The fast recognizer used to find a page's orientation, backed by Tesseract in a page
// mode that reads horizontal lines only (a turned line stays unreadable). To stay fast it
// reads a bounded sample of the picture (a square window with enough character-sized blobs
// of ink to judge, see sample()) and skips Tesseract's second reading of lines as inverted
// text. The sample is prepared as pages are for reading (shading divided out, characters
// scaled to a readable height), and only the words read with some confidence count: read
// as it stands, turned text gives many short runs of letters, hardly ever confidently.
// The sample upright and upside down is cut into strips (see strips()), and all their
// strips are read side by side on the recognizer's own threads, each with its own
// single-threaded engine. Only when those two readings leave the orientation open are the
// quarter turns (the slowest to read: turned text falls apart into many short lines) read,
// in strips the same way. Errors of the recognizer give no lines. Thread-safe.
class FastLineRecognizer : public TurnRecognizer {
public:
    // The sample is the smallest square window of minimumSampleSide + 64·k pixels, up to
    // maximumSampleSide, that holds sampleCharacters character-sized blobs of ink.
    static constexpr int minimumSampleSide = 256;
    static constexpr int maximumSampleSide = 1408;
    static constexpr int sampleCharacters = 300;
    // Words read with less confidence are left out of the lines.
    static constexpr float wordConfidence = 0.6f;
    // Each turn of the sample is read in this many strips, two turns at a time, each strip
    // on a thread of its own; a strip is at least shortestStrip rows tall.
    static constexpr int stripsPerTurn = 2;
    static constexpr int threadCount = 2 * stripsPerTurn;
    static constexpr int shortestStrip = 48;

    std::array<QList<RecognizedText>, 4> recognizeTurns(const QImage& picture,
                                                        const Settled& settled) const override;

    // The sample read, as 8-bit gray, prepared for reading.
    static QImage sample(const QImage& picture);

    // The rows of an 8-bit gray picture (dark ink on light paper) cut into at most `count`
    // horizontal strips, top to bottom, covering it without overlapping: each cut at the
    // row with the least ink within a sixth of a strip of its even place, so that it passes
    // between two lines of text where they leave a gap; each strip at least shortestStrip
    // rows tall. Pure function, any thread.
    static QList<QRect> strips(const QImage& gray, int count);

    // The lines of one picture as it stands, read on the calling thread, each with the
    // words read with at least wordConfidence.
    static QList<RecognizedText> recognize(const QImage& picture);

    // Starts reading `picture` once on each of the threads, so that every thread's engine
    // is loaded before the first page is turned, and returns at once; each future is ready
    // when its reading is done.
    static std::array<std::future<void>, threadCount> startWarmUp(const QImage& picture);
};
