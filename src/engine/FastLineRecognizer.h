#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <array>

// A recognized line for scoring: its text and the recognizer's confidence 0…1.
struct RecognizedText {
    QString text;
    float confidence = 0;
};

// Reads the horizontal text lines of a picture at each of its four clockwise quarter
// turns. Implementations may be called from several threads at once.
class TurnRecognizer {
public:
    virtual ~TurnRecognizer() = default;
    // Element t holds the lines read from the picture turned by t quarter turns.
    virtual std::array<QList<RecognizedText>, 4> recognizeTurns(const QImage& picture) const = 0;
};

// The fast recognizer used to find a page's orientation, backed by Tesseract in a page
// mode that reads horizontal lines only (a turned line stays unreadable). To stay fast it
// reads a bounded sample of the picture (the part with the most ink, at most
// sampleSide × sampleSide pixels) and reads the four turns in parallel on its own four
// threads, each with its own single-threaded engine. Errors of the recognizer give no
// lines. Thread-safe.
class FastLineRecognizer : public TurnRecognizer {
public:
    static constexpr int sampleSide = 480;

    std::array<QList<RecognizedText>, 4> recognizeTurns(const QImage& picture) const override;

    // The sample read: the sampleSide window with the most ink, as 8-bit gray.
    static QImage sample(const QImage& picture, int side = sampleSide);

    // The lines of one picture as it stands, read on the calling thread.
    static QList<RecognizedText> recognize(const QImage& picture);
};
