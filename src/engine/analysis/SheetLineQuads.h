#pragma once

#include "engine/analysis/SheetGeometry.h"

#include <opencv2/core.hpp>

#include <vector>

namespace sheetdetection {

// Quadrilaterals of straight lines: the longest lines of each direction (and the
// picture's own edges) combined as top, bottom, left and right. Every combination is
// scored at once from the step sampled along each line, so many can be tried; the best
// supported ones of at least `minArea` are appended. This finds sheets whose regions leak
// into a background of nearly the same tone, as long as their edges are straight. The best
// of those whose edges step either way (a sheet darker than its surround) go to `either`.
void addLineQuads(const cv::Mat& gray, const cv::Mat& paper, double minArea,
                  std::vector<Corners>& out, std::vector<Corners>& either);

} // namespace sheetdetection
