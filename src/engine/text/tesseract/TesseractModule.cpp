// The recognizer module: Tesseract engines behind TesseractBackend, loaded by the program
// when it makes its first engine.

#include "engine/imaging/Bilevel.h"
#include "engine/text/TesseractBackend.h"
#include "engine/text/tesseract/PixImage.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using Line = TesseractEngine::Line;
using Word = TesseractEngine::Word;
using LaidOutLine = TesseractEngine::LaidOutLine;

// A Leptonica copy of the image: bilevel scans bit for bit (Tesseract reads them as
// they are), everything else as 8-bit gray, which Tesseract reads best.
pix::Ptr toPix(const QImage& image) {
    if (isBilevel(image))
        return pix::ink(image);
    return pix::gray(image.convertToFormat(QImage::Format_Grayscale8));
}

QStringList requestedLanguages(const QString& languages) {
    return languages.split(QLatin1Char('+'), Qt::SkipEmptyParts);
}

// Tesseract loads what it can of "a+b" and only fails when the first language is
// missing; the languages it left out are the ones the user has to install.
QStringList missingLanguages(tesseract::TessBaseAPI& api, const QString& languages) {
    std::vector<std::string> loaded;
    api.GetLoadedLanguagesAsVector(&loaded);
    QStringList missing;
    for (const QString& language : requestedLanguages(languages)) {
        const std::string name = language.toStdString();
        if (std::find(loaded.begin(), loaded.end(), name) == loaded.end())
            missing.append(language);
    }
    return missing;
}

// After a failed start: the requested languages without a data file, or all of them
// when the data folder is unknown.
QStringList languagesWithoutData(tesseract::TessBaseAPI& api, const QString& languages) {
    const QStringList requested = requestedLanguages(languages);
    const char* folder = api.GetDatapath();
    if (!folder)
        return requested;
    QStringList missing;
    for (const QString& language : requested) {
        const QString file = QString::fromUtf8(folder) + QLatin1Char('/') + language +
                             QStringLiteral(".traineddata");
        if (!QFileInfo::exists(file))
            missing.append(language);
    }
    return missing.isEmpty() ? requested : missing;
}

// Tesseract asks for parallel regions of a fixed size (num_threads(4)), which the
// thread count of the calling thread does not limit, and OpenMP reads OMP_THREAD_LIMIT
// only when it loads. Allowing no active parallel level runs every region on the
// calling thread alone.
void keepToOneThread() {
    omp_set_num_threads(1);
    omp_set_max_active_levels(0);
}

// Tesseract's boxes cover whole pixels: the right and bottom edges are exclusive.
QRect boxAt(const tesseract::PageIterator& it, tesseract::PageIteratorLevel level) {
    int left = 0, top = 0, right = 0, bottom = 0;
    it.BoundingBox(level, &left, &top, &right, &bottom);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

float confidenceAt(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level) {
    return std::clamp(it.Confidence(level) / 100.0f, 0.0f, 1.0f);
}

QString textAt(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level) {
    const std::unique_ptr<char[]> text(it.GetUTF8Text(level));
    return text ? QString::fromUtf8(text.get()).trimmed() : QString();
}

// The line that starts at the iterator's word, still without its words.
Line lineAt(const tesseract::ResultIterator& it) {
    return Line{textAt(it, tesseract::RIL_TEXTLINE),
                boxAt(it, tesseract::RIL_TEXTLINE),
                confidenceAt(it, tesseract::RIL_TEXTLINE),
                {}};
}

std::optional<Word> wordAt(const tesseract::ResultIterator& it) {
    const QString text = textAt(it, tesseract::RIL_WORD);
    if (text.isEmpty())
        return std::nullopt;
    return Word{text, boxAt(it, tesseract::RIL_WORD), confidenceAt(it, tesseract::RIL_WORD), {}};
}

bool isLetterOrDigit(const QString& symbol) {
    return std::any_of(symbol.begin(), symbol.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Drops the lines without text; the symbols after them name their lines' new places.
void dropEmptyLines(QList<Line>& lines, QList<TesseractEngine::Symbol>* symbols) {
    if (symbols) {
        QList<qsizetype> kept(lines.size(), -1);
        qsizetype count = 0;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!lines[i].text.isEmpty())
                kept[i] = count++;
        symbols->removeIf(
            [&](const TesseractEngine::Symbol& symbol) { return kept[symbol.line] < 0; });
        for (TesseractEngine::Symbol& symbol : *symbols)
            symbol.line = kept[symbol.line];
    }
    lines.removeIf([](const Line& line) { return line.text.isEmpty(); });
}

// Whether the iterator's block holds horizontal lines, upright, read from left to right.
bool isUprightLeftToRight(const tesseract::PageIterator& it) {
    tesseract::Orientation orientation{};
    tesseract::WritingDirection direction{};
    tesseract::TextlineOrder order{};
    float deskew = 0;
    it.Orientation(&orientation, &direction, &order, &deskew);
    return it.BlockType() != tesseract::PT_VERTICAL_TEXT &&
           orientation == tesseract::ORIENTATION_PAGE_UP &&
           direction == tesseract::WRITING_DIRECTION_LEFT_TO_RIGHT;
}

// How far reading the page whole widens the area of each piece of a line on every side.
constexpr int piecePadding = 4;

// The iterator's word of the layout as a piece of its line (see TesseractEngine::Piece).
// Reading takes the word's box with the dots above and below its letters, widened up and
// down to where the line's letters may reach from its baseline, then by the padding,
// within the image. Tesseract measures upwards from the bottom of the image and cuts the
// reach to whole pixels towards that bottom.
TesseractEngine::Piece pieceAt(tesseract::PageIterator& it, QSize image) {
    it.SetBoundingBoxComponents(true, true);
    int left = 0, top = 0, right = 0, bottom = 0;
    it.BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom);
    it.SetBoundingBoxComponents(false, false);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    it.Baseline(tesseract::RIL_WORD, &x1, &y1, &x2, &y2);
    float rowHeight = 0, descenders = 0, ascenders = 0;
    it.RowAttributes(&rowHeight, &descenders, &ascenders);
    const int height = image.height();
    const double baseline = height - (y1 + y2) / 2.0;
    const double xHeight = rowHeight - ascenders + descenders;
    const int lowest = std::min(height - bottom, int(baseline + descenders));
    const int highest = std::max(height - top, int(baseline + xHeight + ascenders));
    TesseractEngine::Piece piece;
    piece.area = QRect(QPoint(left - piecePadding, height - highest - piecePadding),
                       QPoint(right - 1 + piecePadding, height - lowest - 1 + piecePadding))
                     .intersected(QRect(QPoint(0, 0), image));
    // The word's blobs, its symbols before it is read.
    tesseract::PageIterator blob(it);
    do
        piece.blobs.append(boxAt(blob, tesseract::RIL_SYMBOL));
    while (blob.Next(tesseract::RIL_SYMBOL) && !blob.IsAtBeginningOf(tesseract::RIL_WORD));
    return piece;
}

// Hands the image to the engine; the copy must live until the engine is cleared.
pix::Ptr setPage(tesseract::TessBaseAPI& api, const QImage& image, int dpi) {
    if (image.isNull() || image.width() < 3 || image.height() < 3)
        throw TesseractError("Text recognition needs an image of at least 3 × 3 pixels.");
    pix::Ptr page = toPix(image);
    if (!page)
        throw TesseractError("Text recognition could not convert the image.");
    keepToOneThread();
    api.SetImage(page.get());
    api.SetSourceResolution(dpi > 0 ? dpi : 300);
    return page;
}

class Engine final : public TesseractBackend {
public:
    ~Engine() override { api_.End(); }

    // The languages that have no data, or none when the engine started.
    QStringList start(const QString& languages, int pageMode) {
        keepToOneThread();
        if (api_.Init(nullptr, languages.toUtf8().constData(), tesseract::OEM_LSTM_ONLY) != 0)
            return languagesWithoutData(api_, languages);
        if (QStringList missing = missingLanguages(api_, languages); !missing.isEmpty())
            return missing;
        api_.SetPageSegMode(static_cast<tesseract::PageSegMode>(pageMode));
        api_.SetVariable("debug_file", "/dev/null");
        return {};
    }

    QList<QRect> lineBoxes(const QImage& image, int dpi) override {
        const pix::Ptr page = setPage(api_, image, dpi);
        QList<QRect> boxes;
        std::unique_ptr<tesseract::PageIterator> it(api_.AnalyseLayout());
        if (it && !it->Empty(tesseract::RIL_TEXTLINE)) {
            do {
                int left = 0, top = 0, right = 0, bottom = 0;
                if (it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                    boxes.append(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
        api_.Clear();
        return boxes;
    }

    QList<Line> recognizeLines(const QImage& image, int dpi,
                               const std::atomic<bool>* stop) override {
        return read(image, dpi, stop, nullptr);
    }

    std::optional<QList<LaidOutLine>> layOut(const QImage& image, int dpi) override {
        const pix::Ptr page = setPage(api_, image, dpi);
        // Merged as reading merges a line's words of one kind before it reads them.
        const bool mergeSimilarWords = true;
        std::unique_ptr<tesseract::PageIterator> it(api_.AnalyseLayout(mergeSimilarWords));
        std::optional<QList<LaidOutLine>> lines = QList<LaidOutLine>{};
        if (it && !it->Empty(tesseract::RIL_WORD)) {
            do {
                // Reading reads the words of text blocks alone, not the rules and lines of
                // dots that the layout also finds.
                if (it->Empty(tesseract::RIL_WORD) || !tesseract::PTIsTextType(it->BlockType()))
                    continue;
                if (!isUprightLeftToRight(*it)) {
                    lines.reset();
                    break;
                }
                if (lines->isEmpty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
                    lines->append(LaidOutLine{boxAt(*it, tesseract::RIL_TEXTLINE), {}});
                lines->last().pieces.append(pieceAt(*it, image.size()));
            } while (it->Next(tesseract::RIL_WORD));
        }
        api_.Clear();
        return lines;
    }

    TesseractEngine::PieceReading readPiece(const QImage& image, const QRect& area,
                                            int dpi) override {
        const QRect part = area.intersected(image.rect());
        if (part.width() < 3 || part.height() < 3)
            return {}; // too small to hold a letter
        // The area as one line, read by the line model alone, as reading the page whole
        // reads each piece; then the engine reads as it was set to again.
        const tesseract::PageSegMode mode = api_.GetPageSegMode();
        api_.SetPageSegMode(tesseract::PSM_RAW_LINE);
        TesseractEngine::PieceReading reading;
        try {
            reading.lines = read(image.copy(part), dpi, nullptr, &reading.symbols);
        } catch (...) {
            api_.SetPageSegMode(mode);
            throw;
        }
        api_.SetPageSegMode(mode);
        return reading;
    }

    bool setVariable(const char* name, const char* value) override {
        return api_.SetVariable(name, value);
    }

    QByteArray variable(const char* name) const override {
        std::string value;
        return api_.GetVariableAsString(name, &value) ? QByteArray::fromStdString(value)
                                                      : QByteArray();
    }

private:
    // The lines read from the image, with every symbol of them kept in `symbols` when it
    // is set (see TesseractEngine::PieceReading).
    QList<Line> read(const QImage& image, int dpi, const std::atomic<bool>* stop,
                     QList<TesseractEngine::Symbol>* symbols) {
        const pix::Ptr page = setPage(api_, image, dpi);
        tesseract::ETEXT_DESC monitor;
        monitor.cancel_this = const_cast<std::atomic<bool>*>(stop);
        monitor.cancel = [](void* flag, int) {
            return flag && static_cast<const std::atomic<bool>*>(flag)->load();
        };
        const int failed = api_.Recognize(stop ? &monitor : nullptr);
        if (stop && stop->load()) {
            api_.Clear();
            return {};
        }
        if (failed != 0) {
            api_.Clear();
            throw TesseractError("Text recognition failed on this image.");
        }
        QList<Line> lines;
        std::unique_ptr<tesseract::ResultIterator> it(api_.GetIterator());
        if (it) {
            bool inWord = false;
            do {
                if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
                    lines.append(lineAt(*it));
                if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
                    const std::optional<Word> word = wordAt(*it);
                    inWord = word && !lines.isEmpty();
                    if (inWord)
                        lines.last().words.append(*word);
                }
                if (!inWord)
                    continue;
                Word& word = lines.last().words.last();
                const QRect box = boxAt(*it, tesseract::RIL_SYMBOL);
                const bool letter = isLetterOrDigit(textAt(*it, tesseract::RIL_SYMBOL));
                if (symbols)
                    symbols->append(
                        TesseractEngine::Symbol{lines.size() - 1, lines.last().words.size() - 1,
                                                letter ? word.letters.size() : -1, box});
                if (letter)
                    word.letters.append(box);
            } while (it->Next(tesseract::RIL_SYMBOL));
        }
        api_.Clear();
        dropEmptyLines(lines, symbols);
        return lines;
    }

    tesseract::TessBaseAPI api_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) TesseractStart
paperloom_start_tesseract(const QString& languages, int pageMode) {
    auto engine = std::make_unique<Engine>();
    TesseractStart result;
    result.missing = engine->start(languages, pageMode);
    if (result.missing.isEmpty())
        result.engine = std::move(engine);
    return result;
}

static_assert(std::is_same_v<decltype(&paperloom_start_tesseract), StartTesseract>);
