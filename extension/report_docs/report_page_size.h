#pragma once
// The page of a report in inches, from the page-size name or custom size in "tplan_page_size".
namespace zln {

struct page_size_inches {
    double width = 0;
    double height = 0;
};

// The portrait size of the report's page. A custom size is a width, an "x" and a height, in millimetres
// when "izlreports_page_is_metric" is 1; a custom size that reads as 0 or less is Letter. A text that
// begins with "x" leaves the given size as it is.
void get_report_page_size_inches(double& width, double& height);
// The report's page as laid out: portrait from the table, exchanged when the orientation is landscape.
// A text that begins with "x" gives 0 x 0, which the converter replaces by its own page.
page_size_inches get_report_page_inches();

}  // namespace zln
