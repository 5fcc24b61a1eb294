/*
 * Holds one half-open column span for each frame row: cover() widens or replaces it, and visible()
 * trims a picture's rows from both ends against it. Answers depend on what was covered so far, so
 * ask about a picture before covering its own rows, and call clear() before a new frame.
 */
#include "platform/RowCoverage.h"

#include <algorithm>

namespace puka {

RowCoverage::RowCoverage(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), rows_(static_cast<std::size_t>(height_)) {}

void RowCoverage::clear() { std::fill(rows_.begin(), rows_.end(), Span{}); }

void RowCoverage::cover(int x0, int x1, int y0, int y1) {
    x0 = std::max(x0, 0), x1 = std::min(x1, width_);
    y0 = std::max(y0, 0), y1 = std::min(y1, height_);
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y) {
        Span& s = rows_[static_cast<std::size_t>(y)];
        if (s.x1 <= s.x0) {
            s = {x0, x1};
        } else if (x0 <= s.x1 && s.x0 <= x1) {
            // Touching counts as overlap: {0, 100} met by columns 100 to 200 becomes {0, 200}.
            s = {std::min(s.x0, x0), std::max(s.x1, x1)};
        } else if (x1 - x0 > s.x1 - s.x0) {
            s = {x0, x1};  // two spans apart: the wider one is kept, the other is simply drawn over
        }
    }
}

bool RowCoverage::hidden(int y, int x0, int x1) const {
    const Span& s = rows_[static_cast<std::size_t>(y)];
    return s.x0 <= x0 && x1 <= s.x1;
}

RowRange RowCoverage::visible(int x0, int x1, int y0, int y1) const {
    x0 = std::max(x0, 0), x1 = std::min(x1, width_);
    y0 = std::max(y0, 0), y1 = std::min(y1, height_);
    if (x1 <= x0 || y1 <= y0) return {};
    while (y0 < y1 && hidden(y0, x0, x1)) ++y0;
    while (y1 > y0 && hidden(y1 - 1, x0, x1)) --y1;
    return {y0, y1};
}

}  // namespace puka
