#include "selftest/ScannerDiagnostics.h"

#include "acquisition/scanner/ScanPlanning.h"
#include "acquisition/scanner/ScannerManager.h"
#include "engine/formats/ImageLoader.h"
#include "selftest/Console.h"
#include "selftest/DiagnosticText.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTimer>

#include <cstdio>

namespace SelfTest {

namespace t = diagnosticText;

namespace {

// The image-capture unit numbers the report has always used: flatbed 0, feeder 3.
int unitNumber(ScanSource unit) {
    return unit == ScanSource::feeder ? 3 : 0;
}

QString optionValue(const UnitState& unit, const QString& name) {
    for (const DriverOptionReport& r : unit.allOptions)
        if (r.name == name)
            return r.value;
    return {};
}

// The document type the feeder is set to now: the paper whose size its page size (or,
// without one, its scan area) has, within a millimetre; 0, the default type, for any other.
int currentDocumentType(const UnitState& unit) {
    const auto value = [&](const char* name) -> std::optional<double> {
        bool ok = false;
        const double v = optionValue(unit, QString::fromLatin1(name)).toDouble(&ok);
        return ok ? std::optional(v) : std::nullopt;
    };
    std::optional<QSizeF> size;
    if (const auto w = value("page-width"), h = value("page-height"); w && h)
        size = QSizeF(*w, *h);
    else if (const auto l = value("tl-x"), t = value("tl-y"), r = value("br-x"), b = value("br-y");
             l && t && r && b)
        size = QSizeF(*r - *l, *b - *t);
    if (!size)
        return 0;
    for (const auto& paper : kPaperSizes) {
        const std::optional<QSizeF> mm = scanPlanning::paperSizeMm(paper.value);
        if (mm && qAbs(mm->width() - size->width()) <= 1.0 &&
            qAbs(mm->height() - size->height()) <= 1.0)
            return paper.raw;
    }
    return 0;
}

// Bits of one colour component as the file holds them; none when the file does not say.
std::optional<int> fileBitsPerComponent(const QString& file) {
    switch (QImageReader(file).imageFormat()) {
    case QImage::Format_Invalid:
        return std::nullopt;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
        return 16;
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return 32;
    default:
        return 8;
    }
}

// Whether the wait for a scanner is over: only when none was listed at all by then. A
// scanner that was listed and is gone for a moment is waited for until the time limit.
bool noScannerFound(const ScannerManager& manager, bool& seen, int ticks, int noScannerTick) {
    seen = seen || !manager.scanners().isEmpty();
    return !seen && ticks >= noScannerTick;
}

void printReport(const ScannerDevice& device, const DeviceSnapshot& snapshot) {
    const UnitState& unit = snapshot.current;
    QList<int> units;
    for (ScanSource u : snapshot.units)
        units.append(unitNumber(u));
    printLine({QStringLiteral("device"), device.name.isEmpty() ? QStringLiteral("?") : device.name,
               QStringLiteral("units"), t::intList(units)});
    const auto area = [&](const char* name) {
        return optionValue(unit, QString::fromLatin1(name)).toDouble();
    };
    const QString scanArea = QLatin1Char('(') + t::number(area("tl-x")) + QStringLiteral(", ") +
                             t::number(area("tl-y")) + QStringLiteral(", ") +
                             t::number(area("br-x") - area("tl-x")) + QStringLiteral(", ") +
                             t::number(area("br-y") - area("tl-y")) + QLatin1Char(')');
    printLine({QStringLiteral("type"), QString::number(unitNumber(unit.kind)),
               QStringLiteral("physicalSize"), t::size(unit.physicalSizeMm),
               QStringLiteral("scanArea"), scanArea, QStringLiteral("unit"), QStringLiteral("mm")});
    QList<int> resolutions = unit.resolutions.values.mid(0, 40);
    QString resolutionText = t::intList(resolutions);
    if (unit.resolutions.isRange())
        resolutionText = QLatin1Char('[') + QString::number(*unit.resolutions.min) +
                         QLatin1Char('-') + QString::number(*unit.resolutions.max) +
                         QStringLiteral(" step ") +
                         QString::number(std::max(1, unit.resolutions.step)) + QLatin1Char(']');
    printLine({QStringLiteral("resolutions"), resolutionText, QStringLiteral("preferred"),
               t::intList(scanPlanning::offeredResolutions(unit.resolutions))});
    printLine({QStringLiteral("bitDepths"), t::intList(unit.bitDepths),
               QStringLiteral("measurementUnits"), QStringLiteral("[mm]")});
    if (unit.kind == ScanSource::feeder) {
        QList<int> docTypes;
        for (const auto& paper : kPaperSizes) {
            UnitState probe = unit;
            PaperSize chosen = PaperSize::automatic;
            if (paper.value != PaperSize::automatic &&
                scanPlanning::feederPageSize(paper.value, probe, &chosen) && chosen == paper.value)
                docTypes.append(paper.raw);
        }
        printLine({QStringLiteral("docTypes"), t::intList(docTypes), QStringLiteral("current"),
                   QString::number(currentDocumentType(unit)), QStringLiteral("documentSize"),
                   t::size(unit.maxPageSizeMm.value_or(unit.physicalSizeMm))});
        printLine({QStringLiteral("duplex"),
                   unit.supportsDuplex ? QStringLiteral("true") : QStringLiteral("false"),
                   QStringLiteral("loaded"), t::optionalBool(unit.paperLoaded)});
    }
    const bool preview =
        std::any_of(unit.allOptions.cbegin(), unit.allOptions.cend(),
                    [](const DriverOptionReport& r) { return r.name == QLatin1String("preview"); });
    printLine({QStringLiteral("canOverview"),
               preview ? QStringLiteral("true") : QStringLiteral("false")});
    QStringList features;
    for (const VendorOption& option : unit.makerOptions) {
        const auto report =
            std::find_if(unit.allOptions.cbegin(), unit.allOptions.cend(),
                         [&](const DriverOptionReport& r) { return r.name == option.id; });
        features.append(t::feature(option, report == unit.allOptions.cend() ? nullptr : &*report));
    }
    printLine({QStringLiteral("vendorFeatures:"), t::list(features)});
    printLine({QStringLiteral("device props: serial"), QStringLiteral("-"),
               QStringLiteral("location"), device.transportLabel, QStringLiteral("uuid"),
               device.id});
}

bool matches(const ScannerDevice& device, const QString& filter) {
    return device.name.contains(filter) || device.id.contains(filter);
}

} // namespace

int caps(const DiagnosticTimes& times) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ScannerManager manager;
    manager.start();
    const QString filter = qEnvironmentVariableIsSet("PL_DEVICE")
                               ? qEnvironmentVariable("PL_DEVICE")
                               : QStringLiteral("EPSON");
    QEventLoop loop;
    QTimer timer;
    int ticks = 0;
    bool seen = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        ++ticks;
        for (const ScannerDevice& device : manager.scanners()) {
            if (!matches(device, filter))
                continue;
            if (!manager.selected() || manager.selected()->id != device.id) {
                manager.select(device.id);
                return;
            }
            break;
        }
        const std::optional<DeviceSnapshot> snapshot = manager.selectedSnapshot();
        if (manager.phase().kind == ScannerPhase::Kind::ready && manager.selected() && snapshot) {
            printReport(*manager.selected(), *snapshot);
            loop.exit(0);
        } else if (noScannerFound(manager, seen, ticks, times.noScannerTick)) {
            printLine(QStringLiteral("no scanner found"));
            loop.exit(1);
        } else if (ticks >= times.giveUpTick) {
            printLine({QStringLiteral("timeout"), t::phase(manager.phase())});
            loop.exit(1);
        }
    });
    timer.start(times.tick);
    return loop.exec();
}

int rawScan(const QString& outputDir, const DiagnosticTimes& times) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QDir().mkpath(outputDir);
    ScannerManager manager;
    QEventLoop loop;
    bool pageArrived = false;
    manager.onPageScanned = [&](const QString& file, double dpi) {
        pageArrived = true;
        const QString target = QDir(outputDir).filePath(QFileInfo(file).fileName());
        QFile::remove(target);
        QFile::copy(file, target);
        printLine({QStringLiteral("PAGE"), target, QStringLiteral("dpi"), t::number(dpi)});
        QImageReader reader(file);
        if (reader.canRead())
            printLine(QStringLiteral("{format: ") + QString::fromLatin1(reader.format()) +
                      QStringLiteral(", width: ") + QString::number(reader.size().width()) +
                      QStringLiteral(", height: ") + QString::number(reader.size().height()) +
                      QLatin1Char('}'));
        const QList<LoadedImage> images = ImageProcessor::loadImages(file);
        if (!images.isEmpty()) {
            const QImage& image = images.front().image;
            const bool gray = image.format() == QImage::Format_Grayscale8;
            const int bpc = fileBitsPerComponent(file).value_or(8);
            printLine({QStringLiteral("image"), QString::number(image.width()),
                       QString::number(image.height()), QStringLiteral("bpc"), QString::number(bpc),
                       QStringLiteral("bpp"), QString::number(image.depth()),
                       QStringLiteral("alpha"),
                       image.hasAlphaChannel() ? QStringLiteral("1") : QStringLiteral("0"),
                       QStringLiteral("space"),
                       gray ? QStringLiteral("Optional(Gray)") : QStringLiteral("Optional(sRGB)")});
        }
    };
    manager.onScanFinished = [&](const std::optional<QString>& error) {
        printLine({QStringLiteral("FINISHED"), error.value_or(QStringLiteral("ok"))});
        if (pageArrived)
            loop.exit(0);
    };
    manager.start();
    QTimer timer;
    int ticks = 0;
    bool seen = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        ++ticks;
        if (ticks >= times.giveUpTick) {
            printLine(QStringLiteral("gave up"));
            loop.exit(1);
            return;
        }
        if (noScannerFound(manager, seen, ticks, times.noScannerTick)) {
            printLine(QStringLiteral("no scanner found"));
            loop.exit(1);
            return;
        }
        const std::optional<DeviceSnapshot> snapshot = manager.selectedSnapshot();
        // A feeder without a paper sensor counts as loaded: an empty one just answers so.
        const bool paper = snapshot && snapshot->current.kind == ScanSource::feeder &&
                           snapshot->current.paperLoaded.value_or(true);
        printLine({QStringLiteral("phase:"), t::phase(manager.phase()),
                   QStringLiteral("paperLoaded:"),
                   paper ? QStringLiteral("true") : QStringLiteral("false")});
        if (manager.phase().kind == ScannerPhase::Kind::ready && paper && !pageArrived) {
            printLine(QStringLiteral("paper detected — scanning"));
            manager.scan();
        }
    });
    timer.start(times.tick);
    return loop.exec();
}

} // namespace SelfTest
