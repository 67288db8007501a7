#pragma once

#include <QString>

namespace bench {

// Character error rate: edit distance between the texts, white space runs made one
// space, divided by the length of the ground truth.
double characterErrorRate(const QString& recognized, const QString& truth);

} // namespace bench
