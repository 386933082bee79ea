/*
 * Keeps an area as a list of non-empty rectangles that do not overlap, and does set arithmetic on
 * it. Subtracting and uniting both rest on one helper that splits a rectangle around another,
 * while intersecting clips the rectangles pairwise. Operations taking a whole region apply the
 * rectangle form repeatedly or compare all pairs. Neighbouring pieces are not merged, so the list
 * reflects the order of operations as well as the shape.
 */
#include "platform/gfx/region.h"

#include "platform/gfx/gfx_constants.h"

namespace zln::gfx {

region::region(const RECT& r) {
    if (!IsRectEmpty(r)) rects_.push_back(r);
}

RECT region::bounds() const {
    RECT b{};
    for (const auto& r : rects_) UnionRect(&b, b, r);
    return b;
}

bool region::contains(int x, int y) const {
    for (const auto& r : rects_)
        if (PtInRect(r, POINT{x, y})) return true;
    return false;
}

int region::kind() const {
    if (rects_.empty()) return NULLREGION;
    // This counts pieces, not shape: uniting two rectangles that share an edge gives COMPLEXREGION
    // even if together they form one rectangle.
    return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

namespace {

// The parts of a that lie outside b: at most four rectangles.
void append_difference(std::vector<RECT>& out, const RECT& a, const RECT& b) {
    RECT cut;
    if (!IntersectRect(&cut, a, b)) {
        out.push_back(a);
        return;
    }
    // The top and bottom strips take the full width and the side pieces only the height of the
    // cut, so none overlap. Taking (4,4,6,6) from (0,0,10,10) leaves (0,0,10,4), (0,6,10,10),
    // (0,4,4,6) and (6,4,10,6).
    if (a.top < cut.top) out.push_back(RECT{a.left, a.top, a.right, cut.top});
    if (cut.bottom < a.bottom) out.push_back(RECT{a.left, cut.bottom, a.right, a.bottom});
    if (a.left < cut.left) out.push_back(RECT{a.left, cut.top, cut.left, cut.bottom});
    if (cut.right < a.right) out.push_back(RECT{cut.right, cut.top, a.right, cut.bottom});
}

}  // namespace

void region::subtract(const RECT& r) {
    if (IsRectEmpty(r)) return;
    std::vector<RECT> out;
    for (const auto& a : rects_) append_difference(out, a, r);
    rects_ = std::move(out);
}

void region::subtract(const region& other) {
    for (const auto& r : other.rects_) subtract(r);
}

void region::unite(const RECT& r) {
    if (IsRectEmpty(r)) return;
    // Only the parts not yet covered are added, so the rectangles stay disjoint.
    std::vector<RECT> pieces{r};
    for (const auto& a : rects_) {
        std::vector<RECT> rest;
        for (const auto& p : pieces) append_difference(rest, p, a);
        pieces = std::move(rest);
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void region::unite(const region& other) {
    for (const auto& r : other.rects_) unite(r);
}

void region::intersect(const RECT& r) {
    // An empty rectangle intersects nothing, so it clears the region.
    std::vector<RECT> out;
    for (const auto& a : rects_) {
        RECT cut;
        if (IntersectRect(&cut, a, r)) out.push_back(cut);
    }
    rects_ = std::move(out);
}

void region::intersect(const region& other) {
    std::vector<RECT> out;
    for (const auto& a : rects_)
        for (const auto& b : other.rects_) {
            RECT cut;
            if (IntersectRect(&cut, a, b)) out.push_back(cut);
        }
    rects_ = std::move(out);
}

void region::offset(int dx, int dy) {
    for (auto& r : rects_) OffsetRect(&r, dx, dy);
}

}  // namespace zln::gfx
