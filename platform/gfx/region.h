#pragma once
// A set of pixels kept as disjoint rectangles: enough for clip and update regions, which are made of
// rectangles and their unions, intersections and differences.
#include <vector>

#include "platform/gfx/win_types.h"

namespace zln::gfx {

class region {
public:
    region() = default;
    explicit region(const RECT& r);

    const std::vector<RECT>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    RECT bounds() const;
    bool contains(int x, int y) const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int kind() const;

    void unite(const RECT& r);
    void unite(const region& other);
    void subtract(const RECT& r);
    void subtract(const region& other);
    void intersect(const RECT& r);
    void intersect(const region& other);
    void offset(int dx, int dy);

private:
    std::vector<RECT> rects_;
};

}  // namespace zln::gfx
