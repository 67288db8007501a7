#pragma once

#include "engine/formats/ImageFrames.h"

#include <QByteArray>

#include <memory>

// Reads HEIC files with the HEIC module (libheif, loaded on the first HEIC file), one
// top-level image at a time. Stateless; any thread.
namespace HeifReader {

// The file's top-level images, each turned upright by the file's own transformations,
// with the resolution its Exif block states (phone photos say 72) or else 300. Their
// sizes come from the image headers before anything is decoded. None when libheif
// cannot read the file, or when the module cannot be loaded (the log says why).
std::unique_ptr<ImageFrames> open(const QByteArray& data);

} // namespace HeifReader
