#include "support/ErrorRate.h"

#include <algorithm>
#include <vector>

namespace bench {

double characterErrorRate(const QString& recognized, const QString& truth) {
    const std::u32string a = recognized.simplified().toStdU32String();
    const std::u32string b = truth.simplified().toStdU32String();
    if (b.empty())
        return double(a.size());
    std::vector<size_t> previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                   previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(previous, current);
    }
    return double(previous[b.size()]) / double(b.size());
}

} // namespace bench
