#include "engine/text/OCRService.h"

#include "engine/analysis/FastLineRecognizer.h"
#include "engine/text/HeaderLines.h"
#include "engine/text/LineChoice.h"
#include "engine/text/LineFilter.h"
#include "engine/text/LineReading.h"
#include "engine/text/LookAlikes.h"
#include "engine/text/MarkedLines.h"
#include "engine/text/PageReading.h"
#include "engine/text/ReadablePage.h"
#include "engine/text/ReaderThreads.h"
#include "engine/text/SecondModel.h"
#include "engine/text/TesseractEngine.h"
#include "engine/text/TextSkew.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <array>
#include <cmath>
#include <future>
#include <optional>

namespace {

// The characters' height of the second reading (see LineChoice): one that reads about
// as many dates and companies as the first, but not the same ones.
constexpr double secondCharacterHeight = 28;

// Tesseract's thresholding_method: one threshold for the whole page (Otsu's), or one that
// follows the paper's brightness around each pixel (Sauvola's).
constexpr const char* pageThreshold = "0";
constexpr const char* localThreshold = "2";

// Qt gives every image it did not read from a file 96 dpi; that says nothing.
constexpr int qtDefaultDotsPerMeter = 3780;

int resolutionOf(const QImage& image) {
    const int dpm = image.dotsPerMeterX();
    if (dpm == qtDefaultDotsPerMeter || dpm <= 0)
        return 300;
    const int dpi = int(std::lround(dpm * 0.0254));
    return dpi >= 70 && dpi <= 2400 ? dpi : 300;
}

// The resolution of the page's copy scaled for reading: the recognizer's assumptions
// about sizes (gaps between columns, specks) stay those of the page itself.
int scaledResolution(const QImage& image, double scale) {
    return std::max(70, int(std::lround(resolutionOf(image) * scale)));
}

// A pixel box of the recognized image in unit coordinates of the page, origin
// bottom-left, clipped to the page.
QRectF unitBox(const QRectF& pixels, const QSize& page) {
    const QRectF clipped = pixels.intersected(QRectF(0, 0, page.width(), page.height()));
    const double w = page.width();
    const double h = page.height();
    return QRectF(clipped.left() / w, 1.0 - clipped.bottom() / h, clipped.width() / w,
                  clipped.height() / h);
}

// A line's box in the page's frame: its middle mapped, its sides scaled but not turned.
// A line read from a straightened copy keeps the height of its letters, not the taller
// height that its slant covers on the page, which would grow with the line's length.
QRectF pageBox(const QRect& box, const QTransform& toPage) {
    // Tesseract's boxes cover whole pixels: the right and bottom edges are exclusive.
    const QRectF pixels(box.x(), box.y(), box.width(), box.height());
    const QSizeF size(pixels.width() * std::hypot(toPage.m11(), toPage.m12()),
                      pixels.height() * std::hypot(toPage.m21(), toPage.m22()));
    const QPointF middle = toPage.map(pixels.center());
    return QRectF(middle - QPointF(size.width() / 2, size.height() / 2), size);
}

QList<OCRLine> toOCRLines(const QList<TesseractEngine::Line>& lines, const QSize& page,
                          const QTransform& toPage) {
    QList<OCRLine> result;
    result.reserve(lines.size());
    for (const TesseractEngine::Line& line : lines)
        result.append(OCRLine{LookAlikes::corrected(line.text),
                              unitBox(pageBox(line.box, toPage), page), line.confidence});
    return result;
}

// The engine that reads pages, of the calling reader thread, set to read them in `mode`
// with `threshold`. Every reading sets the thread's one engine for itself: a reading
// that failed half-way leaves no setting behind for the next, and no thread holds a
// second copy of the models (some 110 MB) for a reading of another kind.
TesseractEngine& engineSetTo(TesseractEngine::PageMode mode, const char* threshold) {
    TesseractEngine& engine = SecondModel::engineForThisThread(
        TesseractEngine::configuredLanguages(), TesseractEngine::PageMode::automatic);
    engine.setVariable("tessedit_pageseg_mode", QByteArray::number(int(mode)).constData());
    engine.setVariable("thresholding_method", threshold);
    return engine;
}

// The engine that reads pages as they are laid out.
TesseractEngine& pageEngine() {
    return engineSetTo(TesseractEngine::PageMode::automatic, pageThreshold);
}

// The engine that reads a page a third time (see LineChoice): as one block of text, with
// no layout looked for (which takes faint or shaded print for a picture and leaves it
// unread), and with a threshold that follows the paper's brightness around each pixel
// rather than one for the whole page.
TesseractEngine& blockEngine() {
    return engineSetTo(TesseractEngine::PageMode::singleBlock, localThreshold);
}

// The engine that reads a page laid out as it is, with a threshold that follows the
// paper's brightness around each pixel: it reads print on shaded or faded paper that one
// threshold for the whole page loses.
TesseractEngine& localEngine() {
    return engineSetTo(TesseractEngine::PageMode::automatic, localThreshold);
}

// A page being read on the reader threads, in the frame of the image it reads, and the
// transform from that frame to the page's.
class RawReading {
public:
    // Starts reading `readable`, a copy of `image` prepared for reading, as it stands:
    // whole on one reader thread or, `byLines`, line by line on all of them, with the
    // reader thread's engine that `engineOf` gives. `head`: the most prominent lines at
    // the head of the page are read again (see HeaderLines), for the issuer's name.
    RawReading(const QImage& image, const ReadablePage& readable, bool byLines, bool head,
               PageReading::EngineOf engineOf = pageEngine)
        : page_(readable.image), dpi_(scaledResolution(image, readable.scale)),
          lineByLine_(byLines), head_(head), toPage_(readable.toOriginal),
          engineOf_(std::move(engineOf)) {
        start(page_);
    }

    // Measures the copy's tilt on the calling thread and reads it again straightened when
    // it is tilted. Most pages need no turn: they are read (or their layout looked for)
    // meanwhile. Gives the straightened copy.
    StraightenedImage straighten() {
        StraightenedImage upright = straightenText(page_);
        follow(upright);
        return upright;
    }

    // Reads `upright`, the copy straightened by another reading of it, when it was turned.
    void follow(const StraightenedImage& upright) {
        if (upright.degrees != 0)
            start(upright.image);
        toPage_ = upright.toOriginal * toPage_;
    }

    // The lines read, once; waits for them. The head is read again once all of the
    // page's lines are there: it is chosen among them.
    QList<TesseractEngine::Line> lines() {
        QList<TesseractEngine::Line> lines = byLines_ ? byLines_->lines() : whole_->lines();
        return head_ ? HeaderLines::readAgain(std::move(lines), read_, dpi_, pageEngine) : lines;
    }
    const QTransform& toPage() const { return toPage_; }

private:
    void start(const QImage& page) {
        read_ = page;
        whole_.reset();
        byLines_.reset();
        if (lineByLine_)
            byLines_.emplace(page, dpi_, engineOf_, withoutMarks(dpi_));
        else
            whole_.emplace(page, dpi_, engineOf_, withoutMarks(dpi_));
    }

    // The lines read, each holding marks read again without them (see MarkedLines).
    static PageReading::Finish withoutMarks(int dpi) {
        return [dpi](const QList<TesseractEngine::Line>& lines, const QImage& page,
                     TesseractEngine& engine) {
            return MarkedLines::withoutMarks(lines, page, dpi, engine);
        };
    }

    QImage page_;
    QImage read_; // the copy being read: the page, or the page straightened
    int dpi_;
    bool lineByLine_;
    bool head_;
    QTransform toPage_;
    PageReading::EngineOf engineOf_;
    std::optional<PageReading> whole_;
    std::optional<LineReading> byLines_;
};

QList<OCRLine> linesOf(RawReading& reading, const QSize& page) {
    return toOCRLines(LineFilter::cleaned(reading.lines()), page, reading.toPage());
}

QImage warmUpImage() {
    QImage image(640, 120, QImage::Format_Grayscale8);
    image.fill(255);
    // Drawing text needs the font database of a GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return image;
    QPainter painter(&image);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(48);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(20, 120 - 40), QStringLiteral("Invoice 2026 Total"));
    return image;
}

} // namespace

namespace OCRService {

QList<OCRLine> recognize(const QImage& image) {
    if (image.isNull())
        return {};
    // Both copies are made here, and all readings started before their tilts are
    // measured: a page starts no thread of its own, and its readings keep to as few
    // reader threads as read at once (each thread that reads makes its engines).
    const QList<ReadablePage> copies =
        readablePages(image, {readableCharacterHeight, secondCharacterHeight});
    const ReadablePage& first = copies.first();
    const ReadablePage& other = copies.last();
    // A page read twice, at two sizes, has its readings side by side, each whole on a
    // reader thread of its own. A page read once (one that would be read at the same size
    // again: e.g. a black-and-white scan) has its lines read side by side instead. A page
    // read twice is read a third time beside them, its first copy as one block (see
    // blockEngine), and the tilt measured for the first copy holds for that reading too.
    const bool twice = other.scale != first.scale;
    RawReading firstReading(image, first, !twice, twice);
    std::optional<RawReading> secondReading, thirdReading;
    if (twice) {
        secondReading.emplace(image, other, false, false);
        thirdReading.emplace(image, first, false, false, blockEngine);
    }
    const StraightenedImage upright = firstReading.straighten();
    if (secondReading) {
        secondReading->straighten();
        thirdReading->follow(upright);
    }
    const QDateTime now = QDateTime::currentDateTime();
    QList<OCRLine> lines = linesOf(firstReading, image.size());
    if (secondReading) {
        QList<QList<OCRLine>> readings{lines, linesOf(*secondReading, image.size()),
                                       linesOf(*thirdReading, image.size())};
        lines = LineChoice::combined(readings, now);
        // A page none of whose lines forms a date is read twice more, side by side, from
        // its first copy as laid out: with the local threshold (see localEngine), and with
        // the dots of its print joined (see withDotsJoined). Few pages pay for it, and
        // what their readings miss is their date.
        if (!LineChoice::anyFormsDate(lines, now)) {
            const QTransform toImage = upright.toOriginal * first.toOriginal;
            const ReadablePage straightened{upright.image, toImage, first.scale};
            const ReadablePage joined{withDotsJoined(upright.image, readableCharacterHeight),
                                      toImage, first.scale};
            RawReading localReading(image, straightened, false, false, localEngine);
            RawReading joinedReading(image, joined, false, false);
            readings.append(linesOf(localReading, image.size()));
            readings.append(linesOf(joinedReading, image.size()));
            lines = LineChoice::combined(readings, now);
        }
    }
    // Mended only where no reading formed a date.
    for (OCRLine& line : lines)
        if (!LineChoice::formsDate(line.text, now))
            line.text = LookAlikes::datesMended(line.text);
    return lines;
}

void warmUp() noexcept {
    try {
        // The engine that reads pages takes the longest to make (its models' data is copied
        // several times over), so a reader thread starts on it at once: meanwhile the image
        // is drawn (the first text drawn loads the font database) and the fast line readers
        // that orientation detection uses make theirs, on their own threads. The reading
        // then goes to the reader thread that made it, the one free last. (A page is read
        // by one reader thread, or two: the others make their engines when they are first
        // needed, not while the first pages wait for the warm-up.)
        std::future<void> pageReader = ReaderThreads::start([] { pageEngine(); });
        const QImage image = warmUpImage();
        std::array<std::future<void>, 4> fastReaders = FastLineRecognizer::startWarmUp(image);
        pageReader.wait();
        recognize(image);
        for (std::future<void>& reader : fastReaders)
            reader.wait();
    } catch (...) {
        // Warming up is best effort; a real recognition reports the problem.
    }
}

} // namespace OCRService
