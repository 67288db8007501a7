#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>

class TesseractBackend;

// Raised when the recognizer cannot start, e.g. because language data is missing, or
// fails on an image.
// what() carries the message shown to the user.
class TesseractError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One Tesseract engine. Not thread-safe: each thread uses its own (see forThisThread).
// The engine runs single-threaded; pages are recognized in parallel instead.
class TesseractEngine {
public:
    // Tesseract's page segmentation modes that the program uses.
    enum class PageMode {
        automatic = 3,    // full layout analysis; also reads lines turned by 90°
        singleColumn = 4, // one column of horizontal lines
        singleBlock = 6,  // one uniform block of horizontal text
    };

    // A recognized word: pixel box in the recognized image (origin top-left), confidence 0…1,
    // and the boxes of its letters and digits (not of its punctuation), in reading order.
    struct Word {
        QString text;
        QRect box;
        float confidence = 0;
        QList<QRect> letters;
    };

    // A recognized line like a word, with its words in reading order.
    struct Line {
        QString text;
        QRect box;
        float confidence = 0;
        QList<Word> words;
    };

    // A piece of a text line as the page's layout finds it, before it is read: the line's
    // words of one kind (mostly all of them), which reading the page whole reads as one.
    // `area` is the part of the page that reading takes for it: as high and as low as the
    // line's letters may reach, with a margin, so it may take in ink of the lines next to
    // it. `blobs` are the boxes of the piece's own blobs of ink.
    struct Piece {
        QRect area;
        QList<QRect> blobs;
    };

    // A text line of the layout: its box and its pieces, left to right.
    struct LaidOutLine {
        QRect box;
        QList<Piece> pieces;
    };

    // Where a symbol read from a piece lies among the lines read (line, word) and, for a
    // letter or digit, its place among its word's letters (-1 for other symbols); its box.
    struct Symbol {
        qsizetype line = 0;
        qsizetype word = 0;
        qsizetype letter = -1;
        QRect box;
    };

    // A piece read as one line: what recognizeLines gives for its area, in the area's
    // frame, and every symbol of it in reading order.
    struct PieceReading {
        QList<Line> lines;
        QList<Symbol> symbols;
    };

    // Throws TesseractError naming the missing language pack when data is missing.
    TesseractEngine(const QString& languages, PageMode mode);
    ~TesseractEngine();
    TesseractEngine(const TesseractEngine&) = delete;
    TesseractEngine& operator=(const TesseractEngine&) = delete;

    // Lines in Tesseract's reading order; empty lines are dropped. `dpi` is a hint for
    // the recognizer's size assumptions. Once `stop` (when given) turns true, recognition
    // ends at the next word and gives no lines. Throws TesseractError when the image is
    // smaller than 3 × 3 pixels, cannot be handed to Tesseract or Tesseract fails on it.
    QList<Line> recognizeLines(const QImage& image, int dpi = 300,
                               const std::atomic<bool>* stop = nullptr);

    // The boxes of the text lines that the page layout finds, in reading order, without
    // reading them (far quicker than recognizeLines). Throws like recognizeLines.
    QList<QRect> lineBoxes(const QImage& image, int dpi = 300);

    // The page's text lines in reading order as reading it whole finds them, without reading
    // them (far quicker than recognizeLines). None when the page holds text that only
    // reading it whole reads: lines turned sideways or upside down, or written from top to
    // bottom or from right to left. Rules and dotted lines are left out, as reading leaves
    // them out. Throws like recognizeLines.
    std::optional<QList<LaidOutLine>> layOut(const QImage& image, int dpi = 300);

    // The area of `image` read as one raw line of text, as reading the page whole reads a
    // piece. Throws like recognizeLines.
    PieceReading readPiece(const QImage& image, const QRect& area, int dpi = 300);

    // Sets one of Tesseract's parameters for this engine; false for an unknown name.
    bool setVariable(const char* name, const char* value);
    // The value one of Tesseract's parameters is set to for this engine, as setVariable
    // takes it; empty for an unknown name.
    QByteArray variable(const char* name) const;

    const QString& languages() const { return languages_; }
    PageMode pageMode() const { return mode_; }

    // The Debian package that installs a language's model: "tesseract-ocr-deu" for "deu",
    // "tesseract-ocr-chi-sim" for "chi_sim", "tesseract-ocr-script-latn" for the script
    // model "Latin" (also written "script/Latin").
    static QString packageOf(const QString& language);

    // PAPERLOOM_OCR_LANGUAGES in Tesseract's "deu+eng" form; "eng" when unset.
    static QString configuredLanguages();

    // The engine of the calling thread for these languages and mode, created on first
    // use and reused for the life of the thread. Throws like the constructor.
    static TesseractEngine& forThisThread(const QString& languages, PageMode mode);

private:
    std::unique_ptr<TesseractBackend> impl_;
    QString languages_;
    PageMode mode_;
};
