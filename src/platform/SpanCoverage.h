// Which parts of the frame are already painted opaquely by what is drawn later, so that what
// lies beneath is not drawn at all: walking a frame's draw list from the top down, each opaque
// picture, band or block covers its columns of its rows, and a picture below draws only the
// rectangles still showing. The sky under the hills' skyline is copied only between the hills,
// not under them: a run's frame painted each pixel nearly three times when only whole rows
// were left out.
// Each row keeps a few covered spans; spans that touch or overlap merge, so a layer drawn as
// two tiles side by side covers the whole row.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace puka {

/// A rectangle of the frame a command still paints, and how.
struct Piece {
    int x = 0, y = 0, w = 0, h = 0;
    bool opaque = false;  // copied or filled over what is there; blended otherwise
};

class SpanCoverage {
public:
    SpanCoverage(int width, int height);
    void clear();
    /// Rows [y0, y1) are painted opaquely over columns [x0, x1) (clipped to the frame).
    void cover(int x0, int x1, int y0, int y1);
    /// Appends to `out` the parts of columns [x0, x1) of rows [y0, y1) (clipped to the frame)
    /// not yet covered, as rectangles: neighbouring rows that show the same columns are one.
    void visible(int x0, int x1, int y0, int y1, bool opaque, std::vector<Piece>& out) const;

    static constexpr int kMaxSpans = 8;  // per row; past it the narrowest is forgotten (drawn over)

private:
    struct Span {
        std::int16_t x0 = 0, x1 = 0;
    };
    struct Row {
        std::array<Span, kMaxSpans> spans{};  // left to right, apart from one another
        int count = 0;
    };
    /// The columns of [x0, x1) that row `y` leaves showing, as at most kMaxSpans + 1 spans.
    int showing(int y, int x0, int x1, std::array<Span, kMaxSpans + 1>& out) const;

    int width_, height_;
    std::vector<Row> rows_;
};

}  // namespace puka
