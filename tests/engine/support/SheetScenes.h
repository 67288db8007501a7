#pragma once

#include "engine/model/Models.h"

#include <QImage>

// Generated pictures for the outline tests: flat scans and photos of a sheet, the sheet's
// true corners known (unit coordinates, origin bottom-left).
namespace fixtures {

// An A4 page at 100 dpi as a flat scan: a large dark photo and one line of text.
QImage photoAndLinePage();

// An A4 page at 150 dpi printed dark, as a slide: a light title line above a light panel
// holding a line of print.
QImage darkSlidePage();

// An A4 page at 100 dpi as a flat scan: a thick frame printed inside bare margins, text
// inside it, nothing outside it.
QImage framedBarePage();

// An A4 page at 100 dpi as a flat scan: a grey shaded box amid paragraphs of text.
QImage shadedBoxPage();

// A photo of a white sheet with text lying in perspective on a light desk, lit in the
// middle, the picture's border falling off to dark all round.
QImage framedDeskPhoto(Quad* sheet);

// A photo of a sheet with a ruled table and a boxed inner rectangle on it, lying in
// perspective on a mid-gray surface.
QImage tableSheetPhoto(Quad* sheet);

// A sheet on a dark surface with one corner covered by a thumb and its bottom running off
// the picture; `sheet` receives the part in the picture.
QImage coveredSheetPhoto(Quad* sheet);

// A sheet lying at a slant on a mid-gray desk, a thin dark cable running across its top
// side and off the picture, a pen lying over its right side.
QImage cableAndPenPhoto(Quad* sheet);

// A white sheet at a slant on a light pink desk 15 grey levels darker than the paper.
QImage tintedDeskPhoto(Quad* sheet);

// A grey card with a dark band, print and a bar code, lying at a slant on a white desk
// lighter than the card, its thickness casting a thin shadow.
QImage greyCardPhoto(Quad* sheet);

// The grey card of greyCardPhoto lying further right, its right part out of the picture;
// `sheet` receives the part in the picture, its right side on the picture's edge.
QImage offFrameCardPhoto(Quad* sheet);

// A grey card with a line of small print above a dark band near its top edge (glare takes
// part of that edge to the desk's white) and more print below, its bottom strip as white
// as the desk it lies on and carrying a bar code, its thickness casting a thin shadow.
QImage whiteStripCardPhoto(Quad* sheet);

// A sheet on a dark desk whose right part runs out of the picture; `sheet` receives the
// part in the picture, its right side on the picture's edge.
QImage offFrameSheetPhoto(Quad* sheet);

} // namespace fixtures
