#pragma once

#include "engine/text/TesseractEngine.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

// One Tesseract engine as the recognizer module makes it. The module holds everything that
// uses Tesseract and Leptonica, so that they (and the many libraries they pull in) are
// loaded when the first engine is made rather than when the program starts.
// Not thread-safe, like TesseractEngine. Methods throw TesseractError as its do.
class TesseractBackend {
public:
    virtual ~TesseractBackend() = default;
    virtual QList<TesseractEngine::Line> recognizeLines(const QImage& image, int dpi,
                                                        const std::atomic<bool>* stop) = 0;
    virtual QList<QRect> lineBoxes(const QImage& image, int dpi) = 0;
    virtual std::optional<QList<TesseractEngine::LaidOutLine>> layOut(const QImage& image,
                                                                      int dpi) = 0;
    virtual TesseractEngine::PieceReading readPiece(const QImage& image, const QRect& area,
                                                    int dpi) = 0;
    virtual bool setVariable(const char* name, const char* value) = 0;
    virtual QByteArray variable(const char* name) const = 0;
};

// What starting an engine gives: the engine, or, when it could not start, the requested
// languages that have no data.
struct TesseractStart {
    std::unique_ptr<TesseractBackend> engine;
    QStringList missing;
};

// The module's one entry point, exported under the name `startTesseractSymbol`: starts an
// engine for `languages` ("deu+eng") in `pageMode` (TesseractEngine::PageMode).
using StartTesseract = TesseractStart (*)(const QString& languages, int pageMode);
inline constexpr char startTesseractSymbol[] = "paperloom_start_tesseract";
