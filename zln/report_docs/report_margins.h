#pragma once
// A report's page and margins as the converter takes them: whole PDF points, a page side a PDF holds,
// and a page whose text has room only where the two margins of a side together stay short of the page.
#include <string>

namespace zln {

// Inches as PDF points: floor(x * 72 + 0.49999), as a 32-bit integer.
int inches_to_points(double inches);

// The same whole points as a double, which no length wraps round: what the checks compare and their
// messages give.
double inches_to_whole_points(double inches);

// A number of points in the shortest form of its first 15 digits, as the converter gives a length it
// was handed: "612", "14401", "2.16e+09", "7.2e+301".
std::string points_text(double points);

// Whether the converter finds room between two margins on a page side of this length, all in inches:
// the margins' points together less than the page's.
bool margins_leave_room(double first_margin, double second_margin, double page_side);

// The converter's words for a page, in inches, with a side a PDF cannot hold (3 to 14,400 points):
// "The page of 7.2e+301 by 792 points is too large for a PDF, which holds at most 14400 points a
// side." Empty when the page fits.
std::string page_size_refusal(double width, double height);

}  // namespace zln
