/*
 * Starts Tesseract engines through the separately loaded recognizer module and hands them out per
 * thread. forThisThread looks in the thread's own map and, on a miss, constructs an engine under a
 * lock shared by engines of the same language string. The constructor asks
 * tesseractModule::entry() for a backend and turns a failed start into a TesseractError that names
 * the packages to install. After that the reading and parameter methods pass straight through to
 * the backend without locking, as an engine belongs to one thread.
 */
#include "engine/text/TesseractEngine.h"

#include "engine/text/TesseractBackend.h"
#include "engine/text/TesseractModule.h"

#include <QHash>
#include <QStringList>

#include <map>
#include <mutex>
#include <utility>

namespace {

// Empty parts are dropped, so "+deu++eng" gives deu and eng, while "" and "+" give an empty list,
// which the constructor rejects.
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

// Engines of the same languages are made one at a time: loading a model copies its data
// file several times over (some 300 MB at once for the Latin-script model), and reader
// threads making their engines together ran the memory up by that much each. Engines of
// other languages (e.g. the orientation readers' small model) load meanwhile.
std::mutex& makingLock(const QString& languages) {
    // Guards the map alone and is released on return, so waiting for one language string's lock
    // holds up no other. The returned reference outlives it because std::map nodes stay in place
    // and no entry is erased.
    static std::mutex locks;
    static std::map<QString, std::mutex> making;
    const std::lock_guard lock(locks);
    return making[languages];
}

} // namespace

TesseractEngine::TesseractEngine(const QString& languages, PageMode mode)
    : languages_(languages), mode_(mode) {
    // Checked before entry(), so a string without languages fails without loading the module.
    if (requestedLanguages(languages).isEmpty())
        throw TesseractError(missingPackMessage({languages}).toStdString());
    TesseractStart start = tesseractModule::entry()(languages, int(mode));
    if (!start.engine)
        throw TesseractError(missingPackMessage(start.missing).toStdString());
    // Reached with a backend in hand, so impl_ is set in every constructed engine and the methods
    // below use it unchecked.
    impl_ = std::move(start.engine);
}

// Defined here because unique_ptr needs the complete TesseractBackend to delete it, and the header
// just declares that class.
TesseractEngine::~TesseractEngine() = default;

QList<QRect> TesseractEngine::lineBoxes(const QImage& image, int dpi) {
    return impl_->lineBoxes(image, dpi);
}

QList<TesseractEngine::Line> TesseractEngine::recognizeLines(const QImage& image, int dpi,
                                                             const std::atomic<bool>* stop) {
    return impl_->recognizeLines(image, dpi, stop);
}

std::optional<QList<TesseractEngine::LaidOutLine>> TesseractEngine::layOut(const QImage& image,
                                                                           int dpi) {
    return impl_->layOut(image, dpi);
}

TesseractEngine::PieceReading TesseractEngine::readPiece(const QImage& image, const QRect& area,
                                                         int dpi) {
    return impl_->readPiece(image, area, dpi);
}

bool TesseractEngine::setVariable(const char* name, const char* value) {
    return impl_->setVariable(name, value);
}

QByteArray TesseractEngine::variable(const char* name) const {
    return impl_->variable(name);
}

QString TesseractEngine::packageOf(const QString& language) {
    const QString prefix = QStringLiteral("script/");
    const QString model = language.startsWith(prefix) ? language.mid(prefix.size()) : language;
    // Script names match in their exact case: "script/Latin" and "Latin" both look up "Latin" and
    // give "latn". Other names take the plain form below, "chi_sim" becoming
    // "tesseract-ocr-chi-sim".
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
    // The key is the string as written: "deu+eng" and "eng+deu" make two engines. The slot stays
    // null when the constructor throws, so the next call tries again.
    auto& slot = engines[{languages, int(mode)}];
    if (!slot) {
        const std::lock_guard lock(makingLock(languages));
        slot = std::make_unique<TesseractEngine>(languages, mode);
    }
    return *slot;
}
