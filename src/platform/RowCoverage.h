// Which rows of the frame are already painted opaquely by what is drawn later, so that what
// lies beneath is not drawn at all: walking a frame's draw list from the top down, each opaque
// picture or band covers its rows, and a picture below draws only the rows still showing.
// Each row keeps one covered span; spans that touch or overlap merge, so a layer drawn as two
// tiles side by side covers the whole row.
#pragma once
#include <vector>

namespace puka {

struct RowRange {
    int top = 0, bottom = 0;  // rows [top, bottom); empty when bottom <= top
    [[nodiscard]] bool empty() const { return bottom <= top; }
};

class RowCoverage {
public:
    RowCoverage(int width, int height);
    void clear();
    /// Rows [y0, y1) are painted opaquely over columns [x0, x1) (clipped to the frame).
    void cover(int x0, int x1, int y0, int y1);
    /// The rows of [y0, y1) (clipped to the frame) from the first to the last one whose
    /// columns [x0, x1) are not all covered; empty when every such row is hidden.
    [[nodiscard]] RowRange visible(int x0, int x1, int y0, int y1) const;

private:
    struct Span {
        int x0 = 0, x1 = 0;
    };
    [[nodiscard]] bool hidden(int y, int x0, int x1) const;

    int width_, height_;
    std::vector<Span> rows_;
};

}  // namespace puka
