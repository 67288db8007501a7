// Generated photos of a sheet on a real, untidy desk, as phone captures show it:
// - a white sheet on a light tinted desk only 10–20 grey levels darker than the paper,
//   seen at a slant and covering 15–25 % of the frame, with a cable running across it and
//   off its sides, a pen and a highlighter lying over its sides, and a mouse, a mug or a
//   piece of fruit beside it; in some a hand holds the sheet, fingers over a side;
// - a form photographed close up, filling most of the frame, one side off the picture
//   or a few pixels from its edge, with fingers and a coloured stripe at the bottom;
// - a page of coloured tables captured nearly flat, filling most of an upright frame, on a
//   white desk or board 10–20 levels darker or lighter than the paper, faintly tinted;
// - a sheet on a dark or wooden desk with cables and pens across its corners.
// The sheet's true corners are known; they may lie outside the picture.
#pragma once

#include "support/SyntheticPhotos.h"

namespace bench {

// `count` photos; the same count, the same photos.
QList<SheetPhoto> clutteredPhotos(int count);

// `count` pages of coloured tables on a neutral surround 0–9 levels lighter than the
// paper, most of them larger than the frame (a portrait page in a landscape frame runs off
// two sides): harder than the untidy-desk set, where edges show little more than the
// sheet's shadow.
QList<SheetPhoto> paleSurroundPhotos(int count);

} // namespace bench
