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
QRect boxAt(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level) {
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
                if (inWord && isLetterOrDigit(textAt(*it, tesseract::RIL_SYMBOL)))
                    lines.last().words.last().letters.append(boxAt(*it, tesseract::RIL_SYMBOL));
            } while (it->Next(tesseract::RIL_SYMBOL));
        }
        lines.removeIf([](const Line& line) { return line.text.isEmpty(); });
        api_.Clear();
        return lines;
    }

    bool setVariable(const char* name, const char* value) override {
        return api_.SetVariable(name, value);
    }

private:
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
