#pragma once

#include "engine/model/Models.h"

#include <QImage>

#include <optional>
#include <vector>

// Finds the outline of a sheet of paper in a picture. Implementations hold no state
// between calls and may be used from several threads at once.
class DocumentDetector {
public:
    // One candidate outline in unit coordinates of the picture (origin bottom-left, y up)
    // with the detector's confidence 0…1.
    struct Outline {
        Quad quad;
        float confidence = 0;
    };

    virtual ~DocumentDetector() = default;

    // The most likely outline in the picture (any image format), or none.
    virtual std::optional<Outline> detect(const QImage& picture) const = 0;
};

// The OpenCV detector. It proposes many outlines and believes only the picture:
//
// 1. Candidates come from independent cues on a copy of at most 512 pixels: the bright
//    regions of every level of a "paper" channel (min(R, G, B): high only where a surface
//    is light and colourless), again with thin dark things closed over (a cable or a pen
//    lying across the sheet), the regions that edges enclose, and quadrilaterals of the
//    longest straight line segments and the picture's edges, scored all at once. Each
//    region becomes four corners where the straight parts of its boundary meet, so rounded,
//    torn or covered corners and sheets cut by the picture's edge do no harm.
// 2. A candidate counts as a sheet only on boundary evidence, read on the mean of the paper
//    channel and the luminance (a white sheet on a light tinted desk differs in one or the
//    other): along a side, just inside is brighter than just outside by a real step (the
//    outside staying even further out, or darkening towards the edge as the sheet's shadow
//    does, so neither a fall of the light nor the edge of a line of print counts), or a rim
//    runs along it. Each side is judged by the share of its length that shows the edge, so
//    a cable, a pen or a finger across part of it does not veto it, and a side that steps
//    weakly but all along its length is judged against its own step. A side that leaves
//    the picture is on its edge. The confidence is the weakest of the three best-supported
//    sides that are not on the picture's edge, so above 0.6 means three real sheet edges,
//    each along most of its length; a fourth side off the picture's edge must show some
//    step too, and the edges must meet at real corners: reaching them and not running on
//    past them.
// 3. Of the sheets found, the outermost wins: from the best-supported one the search
//    moves to any sheet that holds it, is nearly as well supported and as light along its
//    sides, and shows edges of its own beyond the inner one's, so a photo, table or box
//    printed on a page never beats the page itself.
// 4. When the picture's own border, outside the winner, is as light as the winner's paper
//    (less half the step its sides show), the winner lies on a larger sheet that fills the
//    picture, as a box on a flat scan does: there is no outline. Nor is there when the dark
//    around the winner is one even tone carrying light print (DarkPrint): a light panel on
//    a page printed dark.
//
// This follows the candidate-and-score methods that did best at locating pages in phone
// captures (segment quadrilaterals scored by colour and edge contrast; the picture's
// shapes scored by how sheet-like they are), without any learned model.
class OpenCvDocumentDetector : public DocumentDetector {
public:
    std::optional<Outline> detect(const QImage& picture) const override;

    // One candidate outline as the detector judged it: where it came from, its evidence
    // and what became of it (the winner's verdict says so), for reading a miss.
    struct Judgement {
        Outline outline;
        QString cue;     // the cue that proposed it
        QString sides;   // the support of its sides, top, right, bottom, left
        QString verdict; // why it was passed over, or that it won
    };
    // Every candidate of the picture, judged as detect judges them.
    std::vector<Judgement> explain(const QImage& picture) const;

private:
    std::optional<Outline> judge(const QImage& picture, std::vector<Judgement>* trace) const;
};
