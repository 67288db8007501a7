/*
 * Reads lines of text from images with Tesseract's LSTM recognizer. Callers usually take an engine
 * from a per-thread cache, which builds it on first use; construction loads the language data and
 * throws TesseractError when that fails. Each recognition copies the image to a gray Pix, runs the
 * engine, collects the lines and clears the results, while the loaded data and any variables set
 * stay for the next call.
 */
#include "engine/TesseractEngine.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <QStringList>

#include <map>
#include <utility>

namespace {

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// A Leptonica copy of the image: 8-bit gray, which is what Tesseract reads best.
PixPtr toPix(const QImage& image) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    PixPtr pix(pixCreate(gray.width(), gray.height(), 8));
    if (!pix)
        return nullptr;
    l_uint32* data = pixGetData(pix.get());
    const int wpl = pixGetWpl(pix.get());
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        // Rows are counted in 32-bit words, and SET_DATA_BYTE places each byte for the machine's
        // byte order, so a plain row copy would scramble pixels on little-endian machines.
        l_uint32* line = data + y * wpl;
        for (int x = 0; x < gray.width(); ++x)
            SET_DATA_BYTE(line, x, row[x]);
    }
    return pix;
}

// Each language becomes a package name: "chi_sim+eng" gives "tesseract-ocr-chi-sim,
// tesseract-ocr-eng".
QString missingPackMessage(const QString& languages) {
    QStringList packages;
    for (const QString& language : languages.split(QLatin1Char('+'), Qt::SkipEmptyParts))
        packages.append(QStringLiteral("tesseract-ocr-") +
                        language.toLower().replace(QLatin1Char('_'), QLatin1Char('-')));
    return QStringLiteral("Text recognition could not start: the language data for \"") +
           languages + QStringLiteral("\" is missing. Install the package ") +
           packages.join(QStringLiteral(", ")) + QStringLiteral(".");
}

} // namespace

struct TesseractEngine::Impl {
    tesseract::TessBaseAPI api;
};

TesseractEngine::TesseractEngine(const QString& languages, PageMode mode)
    : impl_(std::make_unique<Impl>()), languages_(languages), mode_(mode) {
    // OpenMP reads its limit once per process; set it for this thread instead.
    omp_set_num_threads(1);
    // Tesseract asks for a fixed team size in some loops (num_threads clauses), which
    // overrides the count above; allowing no active parallel level keeps every region
    // on the calling thread.
    omp_set_max_active_levels(0);
    if (impl_->api.Init(nullptr, languages.toUtf8().constData(), tesseract::OEM_LSTM_ONLY) != 0)
        throw TesseractError(missingPackMessage(languages).toStdString());
    impl_->api.SetPageSegMode(static_cast<tesseract::PageSegMode>(int(mode)));
    impl_->api.SetVariable("debug_file", "/dev/null");
}

TesseractEngine::~TesseractEngine() {
    impl_->api.End();
}

QList<TesseractEngine::Line> TesseractEngine::recognizeLines(const QImage& image, int dpi) {
    QList<Line> lines;
    if (image.isNull() || image.width() < 3 || image.height() < 3)
        return lines;
    PixPtr pix = toPix(image);
    if (!pix)
        return lines;
    // The count belongs to the calling thread, which need not be the one that built the engine.
    omp_set_num_threads(1);
    impl_->api.SetImage(pix.get());
    impl_->api.SetSourceResolution(dpi > 0 ? dpi : 300);
    if (impl_->api.Recognize(nullptr) != 0) {
        impl_->api.Clear();
        return lines;
    }
    std::unique_ptr<tesseract::ResultIterator> it(impl_->api.GetIterator());
    if (it) {
        const auto level = tesseract::RIL_TEXTLINE;
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(level));
            // In a do-while loop, continue still evaluates Next, so skipped lines cannot stall the
            // loop.
            if (!text)
                continue;
            const QString trimmed = QString::fromUtf8(text.get()).trimmed();
            if (trimmed.isEmpty())
                continue;
            int left = 0, top = 0, right = 0, bottom = 0;
            it->BoundingBox(level, &left, &top, &right, &bottom);
            // Tesseract's right and bottom lie one past the box, while QRect's corners are
            // inclusive: left 10 and right 50 give columns 10 to 49, width 40. Confidence goes
            // from percent to 0…1.
            lines.append(Line{trimmed, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                              it->Confidence(level) / 100.0f});
        } while (it->Next(level));
    }
    impl_->api.Clear();
    return lines;
}

bool TesseractEngine::setVariable(const char* name, const char* value) {
    return impl_->api.SetVariable(name, value);
}

QString TesseractEngine::configuredLanguages() {
    const QString value = qEnvironmentVariable("PAPERLOOM_OCR_LANGUAGES").trimmed();
    return value.isEmpty() ? QStringLiteral("eng") : value;
}

TesseractEngine& TesseractEngine::forThisThread(const QString& languages, PageMode mode) {
    // A variable set on a cached engine stays in force for later callers on this thread with the
    // same languages and mode.
    thread_local std::map<std::pair<QString, int>, std::unique_ptr<TesseractEngine>> engines;
    auto& slot = engines[{languages, int(mode)}];
    // If construction throws, the slot stays null and the next call tries again.
    if (!slot)
        slot = std::make_unique<TesseractEngine>(languages, mode);
    return *slot;
}
