#pragma once

#include "engine/analysis/SheetGeometry.h"

#include <opencv2/core.hpp>

#include <array>

// What the picture says about a candidate outline: whether a brighter sheet meets a
// different background along its sides, or a rim runs along them. Works on the detector's "paper"
// channel, the smoothed min(R, G, B) of each pixel, which is high only where a surface is both
// light and free of colour, as paper is.
namespace sheetdetection {

// The least difference of the paper channel across a side that counts as a step.
inline constexpr int stepLevels = 10;
// The share of a side that must be seen (isVisible) for it to be judged; a side seen less
// is on the frame. A skewed sheet cut by a tight crop shows only part of each side.
inline constexpr double seenShare = 0.25;
// How far to each side of an edge the picture must go for the edge to be seen, in pixels.
inline constexpr int sightDepth = 4;
// The part of a side next to a corner, as a share of its length, where an edge must show
// for the corner to be seen.
inline constexpr float cornerReach = 0.15f;

// Which way a sheet's edges step from the surface it lies on: into a lighter sheet (white
// paper on a desk), or either way (a grey card, a receipt or a shaded page on a white desk
// is darker, yet lighter where its own print leaves it white at the edge).
enum class Tone { lighter, either };

// What one side of an outline shows.
struct SideView {
    double support = 0;   // the share of its length, away from the corners, with an edge
    double typical = 0;   // the median edge strength along it, in levels
    bool onFrame = false; // too little of it is seen (seenShare): it cannot show an edge
    // The support of the part of the side next to its first and its last corner (up to
    // cornerReach), and of its line as far beyond each corner; below 0 where that part
    // cannot be seen.
    double nearFirst = -1, nearLast = -1;
    double beforeFirst = -1, afterLast = -1;

    // The edge reaches the corner (or that part cannot be seen).
    bool reachesFirst() const;
    bool reachesLast() const;
    // The edge ends at the corner: it does not run on past it (or that cannot be seen).
    bool endsAtFirst() const;
    bool endsAtLast() const;
};

struct Evidence {
    std::array<SideView, 4> sides; // top, right, bottom, left
    // The median paper level just inside the sides: the sheet's own tone.
    double paperLevel = 0;
    // The median of the typical edge strength of the sides off the frame.
    double step = 0;
    // How strongly the whole outline shows as edges, 0…1: the edge strength along each
    // side, a step of 100 levels or more counting fully, sides on the frame nothing. Of
    // several outlines of one sheet, the one on its real edges has most.
    double energy = 0;
    // confidenceOf the sides.
    double confidence = 0;
};

// At how many corners, between two sides off the frame, the edges do not reach the corner
// (unseen) or run on past it (runOn).
struct CornerFaults {
    int unseen = 0;
    int runOn = 0;
};
CornerFaults cornerFaults(const std::array<SideView, 4>& sides);

// The weakest of the three best-supported sides that are not on the frame, capped a little
// above the support of a fourth such side; 0 with fewer than three such sides. Halved when
// at two or more corners an edge runs on past the corner, or at three or more the edges do
// not reach it (a hand or a shadow may hide one or two): a quad that mixes the edges of
// different things (a sheet's sides and a desk's edge; a box and the page edge that runs
// on past it) is no sheet. Above 0.6 means three real sheet edges meeting at corners.
double confidenceOf(const std::array<SideView, 4>& sides);

// The evidence of each side is the share of its length (away from the corners) that shows
// an edge, so a cable, a pen or a finger across part of a side does not veto it. A side
// that shows a weak step all along its length (a sheet on a desk nearly as light as the
// paper) counts it with a lower threshold than stepLevels, in proportion to its own step.
// With Tone::either each point of a side counts the stronger of edgeStrength and
// darkerEdgeStrength.
Evidence boundaryEvidence(const cv::Mat& paper, const Corners& quad, Tone tone = Tone::lighter);

// The share of the outer quad's sides, away from the inner quad's sides, that show a
// step: whether a quad holding another one has edges of its own or only borrows the
// inner one's.
double supportBeyond(const cv::Mat& paper, const Corners& outer, const Corners& inner,
                     Tone tone = Tone::lighter);

// How clearly the picture shows a sheet's edge at `p`, in levels of the paper channel:
// the step from just outside to just inside (2…4 pixels away, `inward` a unit vector)
// when the outside changes by less than half as much on to 6…8 pixels out, so a gradual
// fall of the light or the edge of a line of print with paper beyond it shows none; or,
// where the outside darkens towards the edge (the sheet's shadow), the step from 6…8
// pixels out; where
// both sides are even, also the contrast of a rim along the edge to both sides (the
// thickness of a card, the shadow line of a sheet).
double edgeStrength(const cv::Mat& paper, cv::Point2f p, cv::Point2f inward);

// The same for a sheet darker than the surface it lies on: the step from just inside up to
// just outside when the surface stays even further out and the sheet stays as dark further
// in (the edge of a printed line has paper beyond it), or a dark line along the edge or
// just outside it (the sheet's shadow or its thickness) between the sheet and a surface no
// darker than it.
double darkerEdgeStrength(const cv::Mat& paper, cv::Point2f p, cv::Point2f inward);

// True when the edge strength at `p` (for a sheet of that tone) reaches stepLevels.
bool showsEdge(const cv::Mat& paper, cv::Point2f p, cv::Point2f inward, Tone tone = Tone::lighter);

// True when the picture shows both sides of `p` across `inward` to sightDepth: near the
// picture's edge the outside of a side cannot be seen.
bool isVisible(const cv::Mat& paper, cv::Point2f p, cv::Point2f inward);

// The share of the picture's border, outside the quad, whose paper level is as high as
// the evidence's paperLevel, less half the quad's typical step across its sides (at least
// 5 levels, at most stepLevels): high when the quad lies on a larger sheet that fills the
// picture, as a box printed on a flat scan does, but not when the border is a desk as much
// darker than the sheet as its sides show. 0 when the quad covers the border.
double borderLikeness(const cv::Mat& paper, const Corners& quad, const Evidence& evidence);

// A surface at least this light in the paper channel is light: print shows on it as dark.
inline constexpr int lightSurface = 140;

// The marks of print on the light surfaces of the picture, by their bounds: small things
// far darker than the surface right around them, as the letters and words of a text are.
std::vector<cv::Rect> printMarks(const cv::Mat& paper);

// True when the surface around the quad (beyond a few pixels of its sides) carries print:
// several of the marks, as the text of a page around a box or a photo printed on it does.
// A desk around a sheet carries at most a few things lying on it. A mark cut by the quad
// lies around it too. `paper` is the channel the marks were found on.
bool carriesPrint(const std::vector<cv::Rect>& marks, const cv::Mat& paper, const Corners& quad);

// What a quad holds and what lies around it, in levels of a channel: whether a sheet as a
// whole differs from what it lies on, and lies on one light surface.
struct Surround {
    double inside = 0;  // the median level inside, away from the sides
    double outside = 0; // the median level outside, within the picture
    // The share of a band around the quad, a few pixels to a few times that away from its
    // sides, that is light (lightSurface).
    double lightAround = 0;
};
Surround surroundOf(const cv::Mat& paper, const Corners& quad);

} // namespace sheetdetection
