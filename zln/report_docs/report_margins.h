#pragma once
// A report's margins as the converter takes them: whole PDF points, and a page whose text has room only
// where the two margins of a side together stay short of the page.
namespace zln {

// Inches as PDF points: floor(x * 72 + 0.49999), as a 32-bit integer.
int inches_to_points(double inches);

// Whether the converter finds room between two margins on a page side of this length, all in inches:
// the margins' points together less than the page's.
bool margins_leave_room(double first_margin, double second_margin, double page_side);

}  // namespace zln
