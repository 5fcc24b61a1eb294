/*
 * Keeps a short sorted list of painted column spans for each row of a frame and cuts rectangles
 * down to what those spans leave open. cover() merges a rectangle into the lists of its rows;
 * visible() reads them back row by row through showing() and leaves them unchanged. A picture's
 * visible() has to run before its own cover(), or it would find itself hidden.
 */
#include "platform/SpanCoverage.h"

#include <algorithm>

namespace puka {

// The width cap keeps every clipped column within the int16_t of a Span; rows are never stored in
// one, so height needs no cap.
SpanCoverage::SpanCoverage(int width, int height)
    : width_(std::clamp(width, 0, 16384)), height_(std::max(0, height)), rows_(static_cast<std::size_t>(height_)) {}

void SpanCoverage::clear() {
    for (Row& r : rows_) r.count = 0;
}

void SpanCoverage::cover(int x0, int x1, int y0, int y1) {
    x0 = std::max(x0, 0), x1 = std::min(x1, width_);
    y0 = std::max(y0, 0), y1 = std::min(y1, height_);
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y) {
        Row& row = rows_[static_cast<std::size_t>(y)];
        // The spans it touches or overlaps become one with it; the rest stay in order.
        std::array<Span, kMaxSpans + 1> merged;
        int n = 0, a = x0, b = x1;
        bool placed = false;
        for (int i = 0; i < row.count; ++i) {
            const Span& s = row.spans[static_cast<std::size_t>(i)];
            // Both comparisons are strict, so touching spans merge: with [0, 10) and [20, 30)
            // stored, covering [10, 20) grows a to 0, then b to 30, and leaves one span.
            if (s.x1 < a) {
                merged[static_cast<std::size_t>(n++)] = s;
            } else if (s.x0 > b) {
                if (!placed) merged[static_cast<std::size_t>(n++)] = {static_cast<std::int16_t>(a), static_cast<std::int16_t>(b)}, placed = true;
                merged[static_cast<std::size_t>(n++)] = s;
            } else {
                a = std::min<int>(a, s.x0), b = std::max<int>(b, s.x1);
            }
        }
        if (!placed) merged[static_cast<std::size_t>(n++)] = {static_cast<std::int16_t>(a), static_cast<std::int16_t>(b)};
        // A full row gains at most one span, so dropping one is enough.
        if (n > kMaxSpans) {
            // Forgetting a covered span only means drawing what it hides.
            auto narrowest = std::min_element(merged.begin(), merged.begin() + n,
                                              [](const Span& p, const Span& q) { return p.x1 - p.x0 < q.x1 - q.x0; });
            std::copy(narrowest + 1, merged.begin() + n, narrowest);
            --n;
        }
        std::copy(merged.begin(), merged.begin() + n, row.spans.begin());
        row.count = n;
    }
}

// Walks the gaps with `at` as the first column not yet settled: spans [10, 20) and [30, 40) asked
// for [15, 50) give [20, 30) and [40, 50). The caller must have clipped y and the columns.
int SpanCoverage::showing(int y, int x0, int x1, std::array<Span, kMaxSpans + 1>& out) const {
    const Row& row = rows_[static_cast<std::size_t>(y)];
    int n = 0, at = x0;
    for (int i = 0; i < row.count && at < x1; ++i) {
        const Span& s = row.spans[static_cast<std::size_t>(i)];
        if (s.x1 <= at) continue;
        if (s.x0 >= x1) break;
        if (s.x0 > at) out[static_cast<std::size_t>(n++)] = {static_cast<std::int16_t>(at), s.x0};
        at = s.x1;
    }
    if (at < x1) out[static_cast<std::size_t>(n++)] = {static_cast<std::int16_t>(at), static_cast<std::int16_t>(x1)};
    return n;
}

void SpanCoverage::visible(int x0, int x1, int y0, int y1, bool opaque, std::vector<Piece>& out) const {
    x0 = std::max(x0, 0), x1 = std::min(x1, width_);
    y0 = std::max(y0, 0), y1 = std::min(y1, height_);
    if (x1 <= x0 || y1 <= y0) return;
    std::array<Span, kMaxSpans + 1> open{}, now{};
    int openCount = 0, openFrom = y0;
    auto close = [&](int y) {
        for (int i = 0; i < openCount; ++i) {
            const Span& s = open[static_cast<std::size_t>(i)];
            out.push_back({s.x0, openFrom, s.x1 - s.x0, y - openFrom, opaque});
        }
    };
    for (int y = y0; y < y1; ++y) {
        int n = showing(y, x0, x1, now);
        bool same = n == openCount && std::equal(now.begin(), now.begin() + n, open.begin(), [](const Span& p, const Span& q) {
                        return p.x0 == q.x0 && p.x1 == q.x1;
                    });
        if (same) continue;
        // A fully covered row has no spans, so it ends the open rectangles and starts none.
        close(y);
        open = now, openCount = n, openFrom = y;
    }
    close(y1);
}

}  // namespace puka
