#include "engine/analysis/DocumentDetector.h"

#include "engine/analysis/SheetCandidates.h"
#include "engine/analysis/SheetEvidence.h"
#include "engine/imaging/DarkPrint.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace sheetdetection;

namespace {

// Candidates smaller than this share of the picture are not looked at.
constexpr double smallestSheet = 0.04;
// The evidence that makes a candidate a sheet: the level the outline must pass.
constexpr double sheetConfidence = 0.6;
// How much less support a sheet may have than the one that lies on it.
constexpr double supportSlack = 0.15;
// The support an outer sheet needs along its own edges, beyond those of the inner one.
constexpr double ownEdges = 0.5;
// How much darker, in levels, the paper along a sheet's sides may be than that of a sheet
// lying on it: the same paper, or a lighter sheet under a darker box, never a desk.
constexpr double paperSlack = 20;
// A quad that holds this much of another one holds it.
constexpr double holds = 0.9;
// Outlines that overlap this much are the same sheet.
constexpr double sameSheet = 0.85;
// The share of the border, as light as the sheet, that makes the picture a flat scan.
constexpr double lightBorder = 0.5;

struct Sheet {
    Corners quad;
    Evidence evidence;
    size_t id = 0; // its place among the candidates
};

// Writes what became of candidates into the trace, when there is one.
class Notes {
public:
    explicit Notes(std::vector<OpenCvDocumentDetector::Judgement>* trace) : trace_(trace) {}
    void operator()(const Sheet& sheet, const QString& verdict) const {
        if (trace_)
            (*trace_)[sheet.id].verdict = verdict;
    }
    bool wanted() const { return trace_ != nullptr; }

private:
    std::vector<OpenCvDocumentDetector::Judgement>* trace_;
};

// The confidence in steps of 0.05: outlines this close are equally well supported.
int supportClass(const Evidence& e) {
    return int(std::floor(e.confidence * 20));
}

// One outline per sheet: of near-duplicates the best supported, of equals the one on the
// strongest edges, which are the sheet's own rather than a line of print or the picture's
// edge near them. A sheet whose edges step either way is darker than its surround, and the
// print on it may step more than its edges do: of equals, the largest, which holds its print.
std::vector<Sheet> distinct(std::vector<Sheet> sheets, Tone tone, const Notes& note) {
    std::sort(sheets.begin(), sheets.end(), [tone](const Sheet& a, const Sheet& b) {
        if (supportClass(a.evidence) != supportClass(b.evidence))
            return supportClass(a.evidence) > supportClass(b.evidence);
        if (tone == Tone::either)
            return area(a.quad) > area(b.quad);
        return a.evidence.energy > b.evidence.energy;
    });
    std::vector<Sheet> kept;
    for (const Sheet& sheet : sheets) {
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const Sheet& k) { return overlap(k.quad, sheet.quad) > sameSheet; }))
            kept.push_back(sheet);
        else
            note(sheet, QStringLiteral("the same sheet as a better-supported outline"));
    }
    return kept;
}

// True when `outer` is a sheet that `inner` lies on: larger, holding it, nearly as well
// supported (at least `floor`), as light along its sides (paperSlack), and with edges of its own
// beyond those it shares with the inner one (a quad that only extends some of the inner sheet's
// sides is not).
bool liesOn(const Sheet& inner, const Sheet& outer, const cv::Mat& paper, double floor, Tone tone) {
    return area(outer.quad) > area(inner.quad) && outer.evidence.confidence >= floor &&
           outer.evidence.paperLevel >= inner.evidence.paperLevel - paperSlack &&
           coverage(outer.quad, inner.quad) > holds &&
           supportBeyond(paper, outer.quad, inner.quad, tone) > ownEdges;
}

// Starting from the best sheet, the sheet it lies on, then the sheet that one lies on, and
// so on, as long as they are nearly as well supported as the first; of several, the best.
// `sheets` are in order, best first.
std::optional<Sheet> outermost(const std::vector<Sheet>& sheets, const cv::Mat& paper, Tone tone,
                               const Notes& note) {
    if (sheets.empty())
        return std::nullopt;
    for (const Sheet& sheet : sheets)
        note(sheet, QStringLiteral("a sheet, but not the outermost of the best supported"));
    const Sheet* current = &sheets.front();
    const double floor = current->evidence.confidence - supportSlack;
    for (bool grew = true; grew;) {
        grew = false;
        for (const Sheet& sheet : sheets)
            if (liesOn(*current, sheet, paper, floor, tone)) {
                current = &sheet;
                grew = true;
                break;
            }
    }
    return *current;
}

// How much a sheet found by its surround must differ from what lies around it as a whole,
// in levels: a frame or a rule printed on a page encloses paper as light as outside it.
constexpr double ownTone = 4;
// The share of the band around such a sheet that must be light: a pen or a cable may cross
// it, but a sheet is not cut out of a picture.
constexpr double lightAllAround = 0.8;
// The support every side of such a sheet needs, off the picture's edge, and next to it:
// it shows its edge all around, where a side drawn across a sheet's print has little.
constexpr double edgeAllAround = 0.5;

// True when the quad is a light panel printed on a page printed dark: the even dark
// around it (a few pixels away) carries light print.
bool printedAround(const cv::Mat& paper, const Corners& quad) {
    return DarkPrint::isPlainDarkPrint(
        paper, DarkPrint::outside(paper.size(), {quad.begin(), quad.end()}, 3));
}

Quad unitQuad(const Corners& quad, const cv::Size& size) {
    const auto unit = [&](cv::Point2f p) {
        return QPointF(std::clamp((p.x + 0.5) / size.width, 0.0, 1.0),
                       std::clamp(1.0 - (p.y + 0.5) / size.height, 0.0, 1.0));
    };
    return Quad{unit(quad[0]), unit(quad[1]), unit(quad[3]), unit(quad[2])};
}

// The support of each side as the trace shows it, with the faults at the corners.
QString describeSides(const Evidence& evidence) {
    QStringList sides;
    for (const SideView& side : evidence.sides)
        sides.append(side.onFrame ? QStringLiteral("frame")
                                  : QStringLiteral("%1(%2)")
                                        .arg(side.support, 0, 'f', 2)
                                        .arg(side.typical, 0, 'f', 0));
    QString text = sides.join(QLatin1Char(' '));
    const CornerFaults faults = cornerFaults(evidence.sides);
    if (faults.runOn > 0)
        text += QStringLiteral("; edges run on past %1 corners").arg(faults.runOn);
    if (faults.unseen > 0)
        text += QStringLiteral("; %1 corners unseen").arg(faults.unseen);
    return text;
}

} // namespace

std::optional<DocumentDetector::Outline>
OpenCvDocumentDetector::detect(const QImage& picture) const {
    return judge(picture, nullptr);
}

std::vector<OpenCvDocumentDetector::Judgement>
OpenCvDocumentDetector::explain(const QImage& picture) const {
    std::vector<Judgement> trace;
    judge(picture, &trace);
    return trace;
}

namespace {

// The candidates judged as sheets of one tone: those with enough evidence, and the best of
// the rest. Their ids are their places in the trace.
struct Judged {
    std::vector<Sheet> sheets;
    std::optional<Sheet> bestRejected;
};

Judged judgeCandidates(const SheetImage& image, const std::vector<Candidate>& candidates, Tone tone,
                       std::vector<OpenCvDocumentDetector::Judgement>* trace) {
    Judged judged;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].only && *candidates[i].only != tone)
            continue;
        const Sheet candidate{candidates[i].quad,
                              boundaryEvidence(image.sheet, candidates[i].quad, tone),
                              trace ? trace->size() : i};
        if (trace) {
            QString cue = QLatin1String(candidates[i].cue);
            if (tone == Tone::either)
                cue += QStringLiteral(", either way");
            trace->push_back({{unitQuad(candidate.quad, image.paper.size()),
                               float(candidate.evidence.confidence)},
                              cue,
                              describeSides(candidate.evidence),
                              QStringLiteral("too little evidence")});
        }
        if (candidate.evidence.confidence > sheetConfidence)
            judged.sheets.push_back(candidate);
        else if (!judged.bestRejected ||
                 candidate.evidence.confidence > judged.bestRejected->evidence.confidence)
            judged.bestRejected = candidate;
    }
    return judged;
}

// True when every side that meets a side on the picture's edge shows its edge up to the
// corner where they meet (edgeAllAround of the part next to it): a sheet running out of the picture
// has its sides run to the picture's edge, where a quad closed by the picture's edge around part of
// a sheet does not.
bool runsToItsEdges(const std::array<SideView, 4>& sides) {
    for (size_t i = 0; i < 4; ++i) {
        if (!sides[i].onFrame)
            continue;
        const SideView& before = sides[(i + 3) % 4];
        const SideView& after = sides[(i + 1) % 4];
        if ((!before.onFrame && !(before.nearLast >= edgeAllAround)) ||
            (!after.onFrame && !(after.nearFirst >= edgeAllAround)))
            return false;
    }
    return true;
}

// Why the sheet found is a flat scan's own print rather than a sheet lying on something,
// or empty. `marks` are the picture's printMarks, needed for Tone::either only.
QString flatScanReason(const SheetImage& image, const Sheet& sheet, Tone tone,
                       const std::vector<cv::Rect>& marks) {
    if (tone == Tone::lighter &&
        borderLikeness(image.sheetSmooth, sheet.quad, sheet.evidence) > lightBorder)
        return QStringLiteral("the picture's border is as light as it: a flat scan");
    // A sheet whose edges step either way is told by what lies around it, as far as the
    // picture shows it: one cut by the picture's edge must run out of it, its sides showing
    // their edges up to the picture's edge, and what is seen around it is judged as below.
    if (tone == Tone::either && !runsToItsEdges(sheet.evidence.sides))
        return QStringLiteral("cut by the picture's edge, which its sides do not reach");
    if (tone == Tone::either && std::any_of(sheet.evidence.sides.begin(),
                                            sheet.evidence.sides.end(), [](const SideView& side) {
                                                return !side.onFrame &&
                                                       side.support < edgeAllAround;
                                            }))
        return QStringLiteral("a side without an edge: a line across a sheet or a page");
    if (tone == Tone::either) {
        const Surround surround = surroundOf(image.sheetSmooth, sheet.quad);
        if (surround.lightAround < lightAllAround)
            return QStringLiteral("not on a light surface all around: part of a picture, or a "
                                  "panel on a dark page");
        if (surround.inside < lightSurface)
            return QStringLiteral("too dark for paper: a picture printed on a page");
        if (std::abs(surround.inside - surround.outside) < ownTone)
            return QStringLiteral("of the same tone as around it: a frame printed on a page");
        if (carriesPrint(marks, image.paper, sheet.quad))
            return QStringLiteral("print lies around it: a box printed on a page");
    }
    if (printedAround(image.paper, sheet.quad))
        return QStringLiteral("printed dark around: a flat scan");
    return {};
}

} // namespace

std::optional<DocumentDetector::Outline>
OpenCvDocumentDetector::judge(const QImage& picture, std::vector<Judgement>* trace) const {
    if (picture.isNull() || picture.width() < 8 || picture.height() < 8)
        return std::nullopt;
    const SheetImage image = sheetImage(picture);
    const Notes note(trace);
    const std::vector<Candidate> candidates = candidateOutlines(image, smallestSheet);
    // A sheet lighter than what it lies on, as paper on a desk mostly is; failing that, one
    // whose edges step either way (a grey card on a white desk) and which differs as a
    // whole from a light surround that carries no print, running out of the picture only
    // where its sides run to the picture's edge.
    std::optional<Sheet> bestRejected;
    bool foundSheet = false;
    for (const Tone tone : {Tone::lighter, Tone::either}) {
        Judged judged = judgeCandidates(image, candidates, tone, trace);
        if (tone == Tone::lighter)
            bestRejected = judged.bestRejected;
        std::vector<Sheet> sheets = std::move(judged.sheets);
        const std::vector<cv::Rect> marks = tone == Tone::either && !sheets.empty()
                                                ? printMarks(image.paper)
                                                : std::vector<cv::Rect>();
        // Such a sheet is told from a box printed on a page by what lies around it; the
        // boxes printed on the sheet itself have the sheet's print around them. Each outline
        // is told apart before near-duplicates are merged: one that stops short of a side
        // leaves part of the sheet around it, where one on the sheet's own edges does not.
        if (tone == Tone::either)
            std::erase_if(sheets, [&](const Sheet& sheet) {
                const QString reason = flatScanReason(image, sheet, tone, marks);
                if (!reason.isEmpty())
                    note(sheet, QStringLiteral("edges either way, but ") + reason);
                return !reason.isEmpty();
            });
        sheets = distinct(std::move(sheets), tone, note);
        const std::optional<Sheet> winner = outermost(sheets, image.sheet, tone, note);
        if (!winner)
            continue;
        foundSheet = true;
        if (const QString reason = flatScanReason(image, *winner, tone, marks); !reason.isEmpty()) {
            note(*winner, QStringLiteral("chosen, but ") + reason);
            continue;
        }
        note(*winner, QStringLiteral("chosen"));
        return Outline{unitQuad(winner->quad, image.paper.size()),
                       float(winner->evidence.confidence)};
    }
    if (foundSheet || !bestRejected)
        return std::nullopt;
    // Nothing convincing: the best guess, with its low confidence.
    if (flatScanReason(image, *bestRejected, Tone::lighter, {}).isEmpty()) {
        note(*bestRejected, QStringLiteral("chosen as the best guess, with too little evidence"));
        return Outline{unitQuad(bestRejected->quad, image.paper.size()),
                       float(bestRejected->evidence.confidence)};
    }
    return std::nullopt;
}
