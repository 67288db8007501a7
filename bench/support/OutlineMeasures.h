// Measures and inputs of the outline benchmark.
#pragma once

#include "support/FlatPages.h"
#include "support/SyntheticPhotos.h"

#include "engine/analysis/DocumentDetector.h"

#include <optional>

namespace bench {

struct Detection {
    std::optional<Quad> quad; // what detectDocument answers with the ingest's minimum area
    double ms = 0;
};
Detection detectTimed(const QImage& picture, const DocumentDetector& detector);

// Intersection over union of the outline and the truth, both clipped to the picture and
// measured in its true proportions; 0 without an outline.
double overlapWithTruth(const std::optional<Quad>& outline, const Quad& truth, QSize picture);

// The share of the image that trimDarkBacking keeps (1 when it does not trim).
double trimKeeps(const QImage& image);

// The phone photos listed in the annotation file (corners in pixels, top-left first,
// clockwise), read from `folder`.
QList<SheetPhoto> annotatedPhotos(const QString& annotations, const QString& folder);

// The scanned pages of the data folder: TIFF and PNG images and the first pages of the
// PDF files, drawn onto white at 150 dpi.
QList<FlatPage> dataPages(const QString& folder);
QList<FlatPage> receiptPages(const QString& folder);

// Why the detector missed the sheet of `photo`: what detectDocument answered and why, then
// the candidates the detector judged, those nearest the truth first (near-identical ones
// with the same verdict counted once; the chosen one always shown), each with its cue, the support
// of its sides, its confidence and why it was passed over.
void printMiss(const SheetPhoto& photo, const OpenCvDocumentDetector& detector);

struct PageTiming {
    double outline = 0, outlineAndInk = 0, before = 0; // medians in milliseconds
};
PageTiming timePage(const QImage& page, const DocumentDetector& now, const DocumentDetector& before,
                    int runs);

// The picture, at most 800 pixels high, with the outlines drawn, as DIR/NAME.png.
void savePicture(const QString& folder, const QString& name, const QImage& picture,
                 const std::optional<Quad>& now, const std::optional<Quad>& before,
                 const std::optional<Quad>& truth);

} // namespace bench
