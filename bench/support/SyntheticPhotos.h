// Generated phone photos of a sheet for the outline benchmark: a printed page composited
// in perspective onto textured light and dark surfaces, with uneven light, shadows and
// sensor noise, the sheet's true corners known.
#pragma once

#include "engine/model/Models.h"

#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QString>

namespace bench {

// A photo of a sheet with its true corners.
struct SheetPhoto {
    QString name;
    QImage image;
    Quad truth; // unit coordinates, origin bottom-left; may reach beyond the picture
};

// `count` photos; the same count, the same photos.
QList<SheetPhoto> syntheticPhotos(int count);

// The pieces the generated photos are made of:
// - `page` drawn onto the picture in the quadrilateral `sheet` (pixels: top-left,
//   top-right, bottom-right, bottom-left) over a soft shadow;
// - the sheet's corners in unit coordinates of a picture of that size;
// - light falling off across the picture, at times with a soft shadow of the phone;
// - the softness of a phone's lens and its sensor noise.
void drawSheet(QImage& picture, const QImage& page, const QPolygonF& sheet);
Quad unitQuad(const QPolygonF& sheet, QSize picture);
void lightUnevenly(QImage& image, QRandomGenerator& random);
void softenWithNoise(QImage& image, QRandomGenerator& random);

} // namespace bench
