#include "engine/text/TesseractEngine.h"

#include "engine/text/PixImage.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace {

// A Leptonica copy of the image: bilevel scans bit for bit (Tesseract reads them as
// they are), everything else as 8-bit gray, which Tesseract reads best.
pix::Ptr toPix(const QImage& image) {
    if (pix::isBilevel(image))
        return pix::ink(image);
    return pix::gray(image.convertToFormat(QImage::Format_Grayscale8));
}

QStringList requestedLanguages(const QString& languages) {
    return languages.split(QLatin1Char('+'), Qt::SkipEmptyParts);
}

// Tesseract's script models and the four-letter script codes that Debian names their
// packages by (tesseract-ocr-script-<code>).
const QHash<QString, QString>& scriptCodes() {
    static const QHash<QString, QString> codes = [] {
        QHash<QString, QString> table;
        for (const QString& entry :
             QStringLiteral(
                 "Arabic=arab Armenian=armn Bengali=beng Canadian_Aboriginal=cans Cherokee=cher "
                 "Cyrillic=cyrl Devanagari=deva Ethiopic=ethi Fraktur=frak Georgian=geor "
                 "Greek=grek Gujarati=gujr Gurmukhi=guru Hangul=hang Hangul_vert=hang-vert "
                 "HanS=hans HanS_vert=hans-vert HanT=hant HanT_vert=hant-vert Hebrew=hebr "
                 "Japanese=jpan Japanese_vert=jpan-vert Kannada=knda Khmer=khmr Lao=laoo "
                 "Latin=latn Malayalam=mlym Myanmar=mymr Oriya=orya Sinhala=sinh Syriac=syrc "
                 "Tamil=taml Telugu=telu Thaana=thaa Thai=thai Tibetan=tibt Vietnamese=viet")
                 .split(QLatin1Char(' ')))
            table.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        return table;
    }();
    return codes;
}

QString missingPackMessage(const QStringList& missing) {
    QStringList packages;
    for (const QString& language : missing)
        packages.append(TesseractEngine::packageOf(language));
    return QStringLiteral("Text recognition could not start: the language data for \"") +
           missing.join(QLatin1Char('+')) + QStringLiteral("\" is missing. Install the package ") +
           packages.join(QStringLiteral(", ")) + QStringLiteral(".");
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
TesseractEngine::Line lineAt(const tesseract::ResultIterator& it) {
    return TesseractEngine::Line{textAt(it, tesseract::RIL_TEXTLINE),
                                 boxAt(it, tesseract::RIL_TEXTLINE),
                                 confidenceAt(it, tesseract::RIL_TEXTLINE),
                                 {}};
}

std::optional<TesseractEngine::Word> wordAt(const tesseract::ResultIterator& it) {
    const QString text = textAt(it, tesseract::RIL_WORD);
    if (text.isEmpty())
        return std::nullopt;
    return TesseractEngine::Word{
        text, boxAt(it, tesseract::RIL_WORD), confidenceAt(it, tesseract::RIL_WORD), {}};
}

bool isLetterOrDigit(const QString& symbol) {
    return std::any_of(symbol.begin(), symbol.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

struct TesseractEngine::Impl {
    tesseract::TessBaseAPI api;
};

TesseractEngine::TesseractEngine(const QString& languages, PageMode mode)
    : impl_(std::make_unique<Impl>()), languages_(languages), mode_(mode) {
    keepToOneThread();
    if (requestedLanguages(languages).isEmpty())
        throw TesseractError(missingPackMessage({languages}).toStdString());
    if (impl_->api.Init(nullptr, languages.toUtf8().constData(), tesseract::OEM_LSTM_ONLY) != 0)
        throw TesseractError(
            missingPackMessage(languagesWithoutData(impl_->api, languages)).toStdString());
    if (const QStringList missing = missingLanguages(impl_->api, languages); !missing.isEmpty())
        throw TesseractError(missingPackMessage(missing).toStdString());
    impl_->api.SetPageSegMode(static_cast<tesseract::PageSegMode>(int(mode)));
    impl_->api.SetVariable("debug_file", "/dev/null");
}

TesseractEngine::~TesseractEngine() {
    impl_->api.End();
}

namespace {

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

} // namespace

QList<QRect> TesseractEngine::lineBoxes(const QImage& image, int dpi) {
    const pix::Ptr page = setPage(impl_->api, image, dpi);
    QList<QRect> boxes;
    std::unique_ptr<tesseract::PageIterator> it(impl_->api.AnalyseLayout());
    if (it && !it->Empty(tesseract::RIL_TEXTLINE)) {
        do {
            int left = 0, top = 0, right = 0, bottom = 0;
            if (it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                boxes.append(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    impl_->api.Clear();
    return boxes;
}

QList<TesseractEngine::Line> TesseractEngine::recognizeLines(const QImage& image, int dpi) {
    const pix::Ptr page = setPage(impl_->api, image, dpi);
    if (impl_->api.Recognize(nullptr) != 0) {
        impl_->api.Clear();
        throw TesseractError("Text recognition failed on this image.");
    }
    QList<Line> lines;
    std::unique_ptr<tesseract::ResultIterator> it(impl_->api.GetIterator());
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
    impl_->api.Clear();
    return lines;
}

bool TesseractEngine::setVariable(const char* name, const char* value) {
    return impl_->api.SetVariable(name, value);
}

QString TesseractEngine::packageOf(const QString& language) {
    const QString prefix = QStringLiteral("script/");
    const QString model = language.startsWith(prefix) ? language.mid(prefix.size()) : language;
    if (const auto script = scriptCodes().constFind(model); script != scriptCodes().cend())
        return QStringLiteral("tesseract-ocr-script-") + *script;
    return QStringLiteral("tesseract-ocr-") +
           language.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

QString TesseractEngine::configuredLanguages() {
    const QString value = qEnvironmentVariable("PAPERLOOM_OCR_LANGUAGES").trimmed();
    return value.isEmpty() ? QStringLiteral("eng") : value;
}

TesseractEngine& TesseractEngine::forThisThread(const QString& languages, PageMode mode) {
    thread_local std::map<std::pair<QString, int>, std::unique_ptr<TesseractEngine>> engines;
    auto& slot = engines[{languages, int(mode)}];
    if (!slot)
        slot = std::make_unique<TesseractEngine>(languages, mode);
    return *slot;
}
