#pragma once

#include "engine/analysis/SheetEvidence.h"
#include "engine/analysis/SheetGeometry.h"

#include <QImage>

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

// Where a sheet might be: many candidate outlines from independent cues, for the
// boundary evidence to judge.
namespace sheetdetection {

// The detector's working copy of a picture: at most workingSize pixels on the long side.
struct SheetImage {
    static constexpr int workingSize = 512;
    cv::Mat paper;  // min(R, G, B): light, colourless surfaces are high
    cv::Mat smooth; // the paper channel median-smoothed: print and texture gone
    cv::Mat gray;   // luminance, median-smoothed
    // The mean of the paper channel and the luminance: a white sheet stands out from a
    // light tinted desk in it even where the paper's own tone makes their least channels
    // equal. The sides' evidence is read here.
    cv::Mat sheet;
    cv::Mat sheetSmooth; // the same median-smoothed
};

SheetImage sheetImage(const QImage& picture);

// Candidate outlines covering at least `minShare` of the working image:
// - the outer boundary of every bright region at every level of the paper channel (the
//   picture's shapes, from a whole sheet down to the boxes printed on it), and again with
//   thin dark things closed over (a cable or a pen across the sheet);
// - the regions that edges enclose, at a weak and a strong edge threshold;
// - quadrilaterals of long straight segments (and the picture's own edges), for sheets
//   whose regions leak into a background of nearly the same tone; and those whose edges
//   step either way, only to be judged so.
struct Candidate {
    Corners quad;
    const char* cue; // which of the cues proposed it, for reading a miss
    // Proposed only as a sheet whose edges step either way: not judged as a lighter one.
    std::optional<Tone> only;
};
std::vector<Candidate> candidateOutlines(const SheetImage& image, double minShare);

} // namespace sheetdetection
