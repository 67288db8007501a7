#include "engine/text/SecondModel.h"

#include "engine/platform/Log.h"

#include <QStringList>

#include <atomic>

namespace SecondModel {

namespace {

// Tesseract's language models that are written in the Latin script.
bool isLatinScript(const QString& language) {
    static const QStringList latin =
        QStringLiteral(
            "afr aze bos bre cat ceb ces cos cym dan deu eng enm epo est eus fao fil fin fra "
            "frk frm fry gla gle glg hat hrv hun ind isl ita ita_old jav lat lav lit ltz mlt "
            "mri msa nld nor oci pol por que ron slk slv spa spa_old sqi srp_latn swa swe tgl "
            "ton tur uzb vie yor Latin")
            .split(QLatin1Char(' '));
    return latin.contains(language);
}

// Set once the second model failed to load: no engine tries it again.
std::atomic<bool> missing{false};

} // namespace

QString readingLanguages(const QString& configured) {
    const QStringList languages = configured.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    if (languages.isEmpty() || languages.contains(QLatin1String(name)))
        return configured;
    for (const QString& language : languages)
        if (!isLatinScript(language))
            return configured;
    return configured + QLatin1Char('+') + QLatin1String(name);
}

TesseractEngine& engineForThisThread(const QString& configured, TesseractEngine::PageMode mode) {
    const QString languages = readingLanguages(configured);
    if (languages == configured || missing)
        return TesseractEngine::forThisThread(configured, mode);
    try {
        return TesseractEngine::forThisThread(languages, mode);
    } catch (const TesseractError&) {
        // Throws when the configured languages are the ones missing.
        TesseractEngine& alone = TesseractEngine::forThisThread(configured, mode);
        if (!missing.exchange(true))
            scanLog("ocr: reading without the second model; it comes with the package",
                    TesseractEngine::packageOf(QLatin1String(name)));
        return alone;
    }
}

} // namespace SecondModel
