#pragma once
// The device context that metafile records are played on, with Cairo underneath: the state a record can
// change (mapping mode, window and viewport, world transform, pen, brush, font, colours, modes, clipping,
// the path bracket) and the drawing operations. Coordinates given to it are logical; it turns them into
// pixels of its target as the platform's device contexts do, through the reference device the metafile
// was recorded on and the output transform that fits that device's picture frame to the target.
#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/metafile/device_path.h"
#include "platform/gfx/metafile/drawing_cost.h"
#include "platform/gfx/metafile/gdi_values.h"
#include "platform/gfx/metafile/playback_budget.h"
#include "platform/image/pixel_image.h"

namespace zln::gfx::metafile {

struct rect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct pen_spec {
    std::uint32_t style = pen_style::solid;  // style, end cap, join and geometric bits
    double width = 0;  // logical units; 0: one pixel of the reference device
    colour_ref colour = 0;
    bool extended = false;  // an extended pen: geometric styles are dashed at any width
    std::vector<double> user_dashes;  // lengths, in units of the pen's width, for the user style
    bool is_null() const { return (style & pen_style::style_mask) == pen_style::null; }
};

// A pattern brush's bitmap as its record holds it, decoded only while the brush is drawn: a pattern may
// be far larger than the picture, and many may wait in the object table. monochrome: one bit a pixel.
struct pattern_bitmap {
    std::function<std::optional<::platform::image::pixel_image>(const bitmap_limits&)> decode;
    int width = 0, height = 0;
    bool monochrome = false;
};

struct brush_spec {
    std::uint32_t style = brush_style::solid;
    colour_ref colour = rgb(255, 255, 255);
    std::uint32_t hatch = 0;
    // A pattern brush's picture; a monochrome one takes the text colour for its first colour and the
    // background colour for its second when it is drawn, as the platform does.
    std::shared_ptr<const pattern_bitmap> pattern;
    bool monochrome = false;
    bool is_null() const { return style == brush_style::null || (is_pattern() && !pattern); }
    bool is_pattern() const {
        return style == brush_style::pattern || style == brush_style::dib_pattern || style == brush_style::dib_pattern_pt;
    }
    // A brush painted by repeating a tile: a hatch or a pattern.
    bool is_tiled() const { return style == brush_style::hatched || is_pattern(); }
};

struct font_spec {
    double height = 0;  // below 0: character height; above 0: cell height; 0: the default size
    double width = 0;
    double escapement = 0;  // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false, underline = false, strike_out = false;
    int charset = 0;
    std::string face;  // UTF-8
};

// A region as its records give it: rectangles in logical units (a region object of a Windows metafile, the
// region data of an enhanced metafile's region records).
struct region_spec {
    std::vector<rect> boxes;
};

class font_faces;

// A region of target pixels (Cairo's). Regions are bounded (see the canvas's region_of and
// combine_regions): a region's rectangles are turned into a clip or filled one by one, and two regions of
// stripes crossed make the product of their counts.
class device_region {
public:
    device_region();
    explicit device_region(cairo_region_t* taken);
    device_region(const device_region& other);
    device_region& operator=(const device_region& other);
    ~device_region();
    cairo_region_t* get() const { return region_; }
    std::size_t boxes() const { return static_cast<std::size_t>(cairo_region_num_rectangles(region_)); }
    // This region combined with other by a region mode (and, or, xor, diff; copy takes other), unless the
    // result could have more than max_boxes rectangles: then false, and the region stays as it was.
    bool combine(const device_region& other, int mode, std::size_t max_boxes);

private:
    cairo_region_t* region_;
};

// What clips drawing: a region (none: the whole target) and paths, each intersected with it. Saved
// states share it until one of them changes it (then that one gets its own copy); its bytes count in the
// playback's budget for as long as it lives.
struct clip_state {
    std::optional<device_region> region;
    std::vector<device_path> paths;
    std::vector<bool> path_winding;
    // Which clip this is: given anew each time a clip is made or changed, so that what was counted of one
    // is never taken for another's.
    std::uint64_t version = 0;

    clip_state() = default;
    // The version at which the paths were last set or moved: a mask made of them alone serves every
    // version with the same paths.
    std::uint64_t paths_version = 0;

    clip_state(const clip_state& other)
        : region(other.region), paths(other.paths), path_winding(other.path_winding), paths_version(other.paths_version) {}
    clip_state& operator=(const clip_state&) = delete;
    ~clip_state() {
        if (budget_) budget_->release(counted_);
    }
    // Counts its present size in the budget; false when the budget will not hold it.
    bool count_in(playback_budget& budget);

private:
    playback_budget* budget_ = nullptr;
    std::size_t counted_ = 0;
};

struct dc_state {
    int map_mode = map_mode::text;
    point window_org, window_ext{1, 1}, viewport_org, viewport_ext{1, 1};
    cairo_matrix_t world{1, 0, 0, 1, 0, 0};
    pen_spec pen;
    brush_spec brush;
    font_spec font;
    colour_ref text_colour = 0, background_colour = rgb(255, 255, 255);
    int background_mode = opaque_background;
    unsigned text_align = 0;
    int poly_fill_mode = alternate_fill;
    int rop2 = r2_copy_pen;
    int stretch_mode = 1;
    double miter_limit = 10;
    int arc_direction = arc_counter_clockwise;
    double char_extra = 0;
    double break_extra = 0;  // justification: logical units shared among a text's break characters
    int break_count = 0;
    std::uint32_t layout = 0;
    point brush_origin;
    point current;  // logical
    std::shared_ptr<clip_state> clip;  // none: nothing clips
};

class metafile_canvas {
public:
    // A white target of that size; output maps the reference device's pixels (dpi_x, dpi_y to the inch)
    // to the target's. Playback on it spends within the limits.
    metafile_canvas(int width, int height, const cairo_matrix_t& output, double dpi_x, double dpi_y,
                    const playback_limits& limits = {});
    ~metafile_canvas();
    metafile_canvas(const metafile_canvas&) = delete;
    metafile_canvas& operator=(const metafile_canvas&) = delete;

    bool is_valid() const { return cr_ != nullptr; }
    // The picture drawn, handed out once at the end of playback (the canvas draws no more).
    ::platform::image::pixel_image take_image();
    // The picture being drawn, for a caller that hands back what was drawn when a signal stops it.
    const ::platform::image::pixel_image& picture() const { return picture_; }
    // What playback on this canvas may still spend: the record walks stop once it is spent, and loops
    // over pixels spend from it as they go.
    playback_budget& budget() { return budget_; }

    // Mapping.
    void set_map_mode(int mode);
    void set_window_org(point p);
    void set_window_ext(point e);
    void set_viewport_org(point p);
    void set_viewport_ext(point e);
    void offset_window_org(point d);
    void offset_viewport_org(point d);
    void scale_window_ext(double x_num, double x_denom, double y_num, double y_denom);
    void scale_viewport_ext(double x_num, double x_denom, double y_num, double y_denom);
    // false for a transform that cannot be inverted (or is not finite), which is refused.
    bool set_world_transform(const cairo_matrix_t& m);
    bool modify_world_transform(const cairo_matrix_t& m, int mode);

    // Objects and modes.
    void set_pen(const pen_spec& pen) { s_.pen = pen; }
    void set_brush(const brush_spec& brush) { s_.brush = brush; }
    void set_font(const font_spec& font) { s_.font = font; }
    void set_text_colour(colour_ref c) { s_.text_colour = c & 0xFFFFFF; }
    void set_background_colour(colour_ref c) { s_.background_colour = c & 0xFFFFFF; }
    void set_background_mode(int mode) { s_.background_mode = mode; }
    void set_text_align(unsigned align) { s_.text_align = align; }
    void set_poly_fill_mode(int mode) { s_.poly_fill_mode = mode; }
    // false for a mode that is not one of the sixteen, which leaves the mode as it was.
    bool set_rop2(int mode);
    void set_stretch_mode(int mode) { s_.stretch_mode = mode; }
    void set_miter_limit(double limit) { s_.miter_limit = limit >= 1 && limit < 1e6 ? limit : 10; }
    void set_arc_direction(int direction) { s_.arc_direction = direction; }
    void set_text_char_extra(double extra) { s_.char_extra = extra; }
    void set_text_justification(double extra, int count) {
        s_.break_extra = count > 0 ? extra : 0;
        s_.break_count = count > 0 ? count : 0;
    }
    // The layout bits: right to left mirrors the picture's x axis (text stays readable).
    void set_layout(std::uint32_t layout) { s_.layout = layout; }
    void set_brush_origin(point p) { s_.brush_origin = p; }
    colour_ref text_colour() const { return s_.text_colour; }
    const font_spec& font() const { return s_.font; }
    const brush_spec& brush() const { return s_.brush; }
    // True when the font's own face is installed (not a substitute), so glyph numbers can be drawn.
    bool has_own_face();
    colour_ref background_colour() const { return s_.background_colour; }

    // The saved states: save answers the depth; restore takes a depth (above 0) or a count back (below 0).
    int save();
    bool restore(int which);

    // Lines and shapes: outlined with the pen and filled with the brush. Inside a path bracket they add
    // to the path instead.
    void move_to(point p);
    void line_to(point p);
    void polyline(std::span<const point> points);
    void polyline_to(std::span<const point> points);
    void polygon(std::span<const point> points);
    void poly_polygon(std::span<const point> points, std::span<const std::uint32_t> counts);
    void poly_polyline(std::span<const point> points, std::span<const std::uint32_t> counts);
    void poly_bezier(std::span<const point> points);
    void poly_bezier_to(std::span<const point> points);
    void poly_draw(std::span<const point> points, std::span<const std::uint8_t> types);
    void rectangle(const rect& r);
    void round_rect(const rect& r, double corner_width, double corner_height);
    void ellipse(const rect& r);
    enum class arc_figure { arc, arc_to, chord, pie };
    // A figure on the arc of the ellipse in box, from the radial through start to that through end.
    void elliptic_figure(const rect& box, point start, point end, arc_figure figure);
    void angle_arc(point centre, double radius, double start_degrees, double sweep_degrees);
    void set_pixel(point p, colour_ref colour);

    // The path bracket.
    void begin_path();
    void end_path();
    void close_figure();
    void abort_path();
    void fill_path();
    void stroke_path();
    void stroke_and_fill_path();
    void flatten_path();
    void widen_path();
    bool select_clip_path(int mode);

    // Clipping: rectangles are logical; regions are given in the reference device's pixels.
    void intersect_clip_rect(const rect& r);
    void exclude_clip_rect(const rect& r);
    void offset_clip(point d);
    void select_clip_region(std::span<const rect> device_rects, int mode);
    // Regions of the target, bounded: every region a record makes is made by region_of and combined by
    // combine_regions, which stop playback (none, false) rather than make one past the bound.
    // Rectangles are given in the reference device's pixels.
    std::optional<device_region> region_of(std::span<const rect> device_rects);
    bool combine_regions(device_region& into, const device_region& other, int mode);
    void reset_clip();
    // Regions given in logical units: a clip region, filled with a brush, framed (a border of the width and
    // height inside the region), inverted.
    void select_clip_boxes(std::span<const rect> boxes, int mode);
    void fill_region(std::span<const rect> boxes, const brush_spec& brush);
    void frame_region(std::span<const rect> boxes, const brush_spec& brush, double width, double height);
    void invert_region(std::span<const rect> boxes);

    // Flood fill with the brush from a point: the pixels connected to it that are not the colour (up to a
    // border of it), or that are the colour (the surface of it). False when the point is not filled.
    enum class flood_mode { border, surface };
    bool flood_fill(point start, colour_ref colour, flood_mode mode);

    // Text: characters at a reference point (or the current position), with optional spacing in logical
    // units after each character, an optional rectangle that is filled (opaque) or clips (clipped). With
    // the glyph index option the text holds glyph numbers of the font's own face (see has_own_face);
    // otherwise it is put in reading order (right to left runs turned) before it is placed.
    void text_out(point reference, const std::u32string& text, unsigned options, const std::optional<rect>& box,
                  std::span<const double> spacing);

    // Bitmaps: the source rectangle of the picture (pixels, rows from the top) to the logical destination
    // rectangle, combined with the raster operation; no picture: an operation on pattern and destination.
    void blit(const rect& destination, const ::platform::image::pixel_image* source, const rect& source_rect,
              std::uint32_t raster_operation);
    // The source laid over the destination by its alpha plane (when it has one) and a constant alpha.
    void alpha_blend(const rect& destination, const ::platform::image::pixel_image& source, const rect& source_rect,
                     int constant_alpha);
    // Gouraud-shaded rectangles or triangles: vertices in logical units, colours 16 bits a channel.
    struct gradient_vertex {
        point p;
        double red, green, blue;  // 0..1
    };
    void gradient_rectangle(const gradient_vertex& a, const gradient_vertex& b, bool vertical);
    void gradient_triangle(const gradient_vertex& a, const gradient_vertex& b, const gradient_vertex& c);
    // A masked blit: where the monochrome mask's rectangle (pixels, rows from the top, laid where the
    // source's is) has a 1 the operation in bits 16..23 of the code applies, where it has a 0 the one in
    // bits 24..31.
    void mask_blit(const rect& destination, const ::platform::image::pixel_image* source, const rect& source_rect,
                   const ::platform::image::pixel_image& mask, const rect& mask_rect, std::uint32_t code);
    // The source rectangle copied onto the parallelogram whose corners are the logical points given for
    // its upper-left, upper-right and lower-left corners; with a mask (its rectangle laid where the
    // source's is), only where the mask has a 1.
    void parallelogram_blit(const point corners[3], const ::platform::image::pixel_image& source, const rect& source_rect,
                            const ::platform::image::pixel_image* mask, const rect& mask_rect);
    // The logical size, at a logical point, of so many pixels of the reference device (bitmaps set to
    // the device keep their pixel size).
    point reference_pixels_to_logical(point at, double width, double height) const;
    // The largest size a source rectangle of the given pixels needs to be decoded at to fill the logical
    // destination rectangle on the target (so a far larger bitmap is read reduced).
    struct pixel_size {
        int width = 0, height = 0;
    };
    pixel_size picture_size_needed(const rect& destination, const rect& source_rect,
                                                          int width, int height) const;
    // The same for a source rectangle copied onto a parallelogram (corners as parallelogram_blit takes them).
    pixel_size parallelogram_size_needed(const point corners[3], const rect& source_rect, int width, int height) const;

private:
    cairo_matrix_t logical_to_device() const;
    point to_device(point p) const;
    double device_pen_width() const;
    double one_reference_pixel() const;

    // Figures: drawn at once, or recorded while a path bracket is open (a connected piece continues
    // the figure the bracket is drawing).
    void shape(device_path path, bool fill, bool stroke);
    void continue_figure(device_path piece);
    void figures(std::span<const point> points, std::span<const std::uint32_t> counts, bool closed);
    void record_in_path(const device_path& piece, bool connect);
    device_path copy_cairo_path(bool flat = false);
    pixel_rect outline_box(cairo_scaled_font_t* font, unsigned long index);
    static void emit(cairo_t* cr, const device_path& path);
    static void set_source_colour(cairo_t* cr, colour_ref c);
    void apply_clip(cairo_t* cr);
    cairo_rectangle_int_t device_box(const rect& r) const;
    clip_state& writable_clip();  // the state's own clip, copied first when saved states share it
    cairo_region_t* clip_region();  // made the whole target when there was none
    void combine_clip(device_region given, int mode);
    // The pixels of logical rectangles within the target, bounded as region_of bounds them.
    std::optional<device_region> logical_region(std::span<const rect> boxes);
    // Spends the work of making a region of these target boxes; false (playback stopped) when the region
    // they make could pass the bound.
    bool spend_on_region(std::span<const cairo_rectangle_int_t> boxes);
    bool refuse_region();  // stops playback for a region past the bound; false
    void fill_device_region(const device_region& region, const brush_spec& brush);
    void clip_changed();  // counts the clip's new size in the budget
    // What drawing a path costs Cairo, the clip aside: its steps and their pieces, the pixels it may cover
    // and the rows its edges cross (for a pen's outline when pen_width is above 0); its box in target
    // pixels (grown by the pen) and its steps and pieces. A dashed outline is never filled as boxes.
    struct path_cost {
        double units = 0, steps = 0, pixels = 0;
        pixel_rect box;
        bool any = false;
        bool boxes = false;  // a fill of level and upright lines, which Cairo makes boxes
        bool whole = false;  // every point on a whole pixel (or beyond the target)
    };
    path_cost cost_of_path(const device_path& path, double pen_width, bool dashed = false) const;
    // Spends the work of drawing a path (and, when it is drawn through the clip, the clip's cost), and
    // the repeating of a brush's tile into each pixel it covers when tiled; false when spent.
    bool spend_on_path(const device_path& path, double pen_width, bool clipped = true, bool tiled = false);
    // Spends the work of stroking a path with the pen: its outline, the dashes of a styled pen and the solid
    // line of the background colour under them; false when spent.
    bool spend_on_stroke(const device_path& path);
    pixel_rect whole_target() const { return {0, 0, static_cast<double>(width_), static_cast<double>(height_)}; }
    // How Cairo meets the clip with a figure: boxes filled (pixels, bitmaps, fills of level and upright
    // lines), a polygon it sweeps with the clip's edges (any other fill), a pen's outline (swept too, and
    // crossing the clip's edges along its length) or a glyph, made a mask of its own; or a mask of the
    // figure made for a loop of the player's own over its pixels.
    enum class figure_kind { boxes, polygon, outline, glyph, own_pixels };
    // What a drawing of a figure of so many steps within that box costs for the clip's paths it is drawn
    // through (their edges counted once per clip, when a drawing first meets it).
    double clip_cost(double figure_steps, const pixel_rect& figure, figure_kind kind = figure_kind::boxes,
                     double per_masked_pixel = rate::masked_pixel);
    const clip_rows& clip_rows_of(const clip_state& clip);
    // Whether the clip has paths of other than level and upright edges, which Cairo applies as a mask.
    bool clip_is_mask();
    // Spends the work of the target's pixels within the device points' box: the drawing's call, a cost a
    // pixel (and another where a clip that is no set of boxes masks them).
    bool spend_on_pixels(std::initializer_list<point> corners, double per_pixel, double per_masked_pixel = rate::masked_pixel,
                         double call = rate::pixel_drawing);
    // The pen's dashes in target pixels: none for a solid line, or dashes too fine to show.
    std::vector<double> device_dashes() const;
    bool set_stroke_style(cairo_t* cr);
    void fill_device_path(const device_path& path, bool widened);
    void stroke_device_path(const device_path& path);
    cairo_pattern_t* brush_pattern(bool gaps_in_background = false);
    cairo_surface_t* make_tile(bool opaque);
    cairo_surface_t* current_tile(bool gaps_in_background = false);
    const std::vector<int>& tile_columns(cairo_surface_t* tile);
    // The brush's colours (0x00RRGGBB) of target row y from x0 on, n of them; paints (when given) says
    // which pixels the brush paints (a hatch's gaps on a transparent background do not).
    void brush_row(int y, int x0, int n, std::uint32_t* colours, std::uint8_t* paints);
    cairo_surface_t* coverage_mask(int x0, int y0, int x1, int y1);
    void mix_with_mask(const device_path& path, bool fill, bool widened);
    // Each target row from y0 to y1, from x0 on, with the mask's coverage of it, for mix to change
    // the pixels covered at least half.
    void mix_covered_rows(cairo_surface_t* mask, int x0, int y0, int x1, int y1,
                          const std::function<void(int y, std::uint32_t* row, const std::uint8_t* cover)>& mix);
    // The brush's colours (or the pen's) mixed with the target by the mix mode where the mask covers it.
    void mix_rop2_rows(cairo_surface_t* mask, int x0, int y0, int x1, int y1, bool with_brush);
    struct target_box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    target_box destination_box(const rect& destination);

    // A clip drawn through as a coverage mask of its own (canvas_clip_mask.cpp): clip paths of many edges
    // and clip regions of many boxes, which Cairo would meet at great cost at every drawing.
    struct clip_mask {
        std::uint64_t paths_key = 0, region_key = 0;  // the paths' version, and the clip's while its region is inside
        bool valid = false, region_inside = false;
        cairo_surface_t* surface = nullptr;  // A8 over (x0, y0)..(x1, y1) of the target; none: nothing is drawn
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::vector<bool> bands;  // each band of rows, whether it is made yet
        std::vector<cairo_rectangle_int_t> boxes;  // the region's, when it is inside
    };
    // The clip's mask when it is drawn through one (made when first asked for, its bands as drawings reach
    // them); null when Cairo clips by itself.
    clip_mask* clip_as_mask();
    std::size_t clip_path_edges(const clip_state& clip);
    void drop_mask();
    target_box within_mask(const clip_mask& mask, const pixel_rect& box) const;
    double mask_rows_units(const clip_mask& mask, int top, int bottom) const;
    // Makes the bands of those rows not made yet, each run of them paid for first; false when the budget
    // is spent.
    bool make_mask_rows(clip_mask& mask, int y0, int y1);
    void paint_mask_rows(clip_mask& mask, int top, int bottom);
    // What a drawing within the figure's box pays for the mask: its bands, then its box composited
    // through the mask (or, for a loop of our own, each pixel's coverage taken).
    double mask_cost(clip_mask& mask, const pixel_rect& figure, bool own_pixels);
    static pixel_rect box_of(std::initializer_list<point> corners);
    static pixel_rect path_box(const device_path& path, double reach);
    // A drawing on the target through the clip's mask, while it lives: the target's pixels within the
    // drawing's box are kept aside, the drawing is drawn on the target within that box, and each pixel is
    // then brought back towards what was kept as far as the mask does not cover it. Nothing when Cairo
    // clips by itself, or within another such drawing. Made after apply_clip, before the drawing's path.
    class masked_drawing {
    public:
        masked_drawing(metafile_canvas& canvas, const pixel_rect& box);
        ~masked_drawing();
        masked_drawing(const masked_drawing&) = delete;
        masked_drawing& operator=(const masked_drawing&) = delete;

    private:
        metafile_canvas& canvas_;
        clip_mask* through_ = nullptr;
        target_box box_;
    };
    // Keeps the target's pixels within the box in behind_ (grown as needed, held in the budget and kept
    // for the next drawing, so that a big picture's drawings do not each map and fault in memory afresh);
    // false when the budget will not hold them.
    bool keep_behind(const target_box& box);
    // Gives the kept pixels' memory back: before a larger run of them is taken, and when another
    // drawing's memory needs it between drawings through the mask, while the budget counts it as spare.
    void give_back_kept();
    // The mask's coverage of target row y from column x on.
    const unsigned char* cover_row(const clip_mask& mask, int y, int x) const;
    // The pixels of the box where the mask does not cover them wholly taken back towards those kept.
    void bring_back_uncovered(const clip_mask& mask, const target_box& box);
    // How far a stroke of the path with the pen reaches beyond the path: half its width (more at a square
    // end), more at a join mitred within the limit; a pixel more for smoothing.
    double stroke_reach(const device_path& path) const;
    // The miter limit as Cairo is given it: the state's, unless the stroke's extents would then pass the
    // coordinates Cairo keeps.
    double miter_limit_drawn() const;
    cairo_surface_t* source_pixels(const ::platform::image::pixel_image& picture, const rect& destination,
                                   const rect& source_rect, const target_box& box);

    // Pictures.
    cairo_surface_t* picture_surface(const ::platform::image::pixel_image& picture, bool keep_alpha);
    void destination_quad(cairo_t* cr, const rect& r);
    pixel_rect destination_pixels(const rect& r) const;
    cairo_pattern_t* picture_pattern(cairo_surface_t* picture, const rect& destination, const rect& source_rect,
                                     bool smooth);
    void draw_picture(const rect& destination, const ::platform::image::pixel_image& picture, const rect& source_rect,
                      int constant_alpha, bool with_alpha);
    void raster_operation(const rect& destination, const ::platform::image::pixel_image* source,
                          const rect& source_rect, std::uint32_t code);
    void copy_brush(const rect& destination);
    void mask_blit_pixels(const rect& destination, const ::platform::image::pixel_image* source, const rect& source_rect,
                          const ::platform::image::pixel_image* mask, const rect& mask_rect, std::uint32_t code);

    // Declared first, so that it outlives the states whose memory it counts.
    playback_budget budget_;
    ::platform::image::pixel_image picture_;  // the pixels of surface_
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int width_ = 0, height_ = 0;
    cairo_matrix_t output_;
    double dpi_x_, dpi_y_;
    dc_state s_;
    std::vector<dc_state> saved_;
    std::optional<device_path> open_path_;  // inside a path bracket
    device_path path_;  // the path the bracket ended with
    bool path_widened_ = false;
    std::unique_ptr<font_faces> fonts_;
    unsigned clip_changes_ = 1, applied_clip_ = 0;
    std::uint64_t clip_versions_ = 0;
    // The edges of the clip of few edges last drawn through, and the memory the budget holds for them.
    clip_rows clip_rows_;
    std::uint64_t clip_rows_version_ = ~std::uint64_t{0};
    std::size_t clip_rows_held_ = 0;
    clip_mask mask_;
    std::size_t mask_held_ = 0;
    // The target's pixels under the drawing being drawn through the mask, and the bytes the budget holds
    // for them; whether such a drawing is under way.
    std::unique_ptr<std::uint32_t[]> behind_;  // not cleared when made: each drawing writes what it reads
    std::size_t behind_held_ = 0;
    bool masking_ = false;
    // The edges of the clip's paths, counted once per paths' version.
    std::uint64_t clip_edges_key_ = ~std::uint64_t{0};
    std::size_t clip_edges_ = 0;
    // The brush tile last made, and what it was made of.
    struct tile_key {
        std::shared_ptr<const pattern_bitmap> picture;  // kept, so no other takes its place
        std::uint32_t hatch;
        colour_ref colour, text, background;
        int background_mode;
        bool monochrome;
        double origin_x, origin_y;
        friend bool operator==(const tile_key&, const tile_key&) = default;
    };
    cairo_surface_t* tile_ = nullptr;
    tile_key tile_key_{};
    std::vector<int> tile_columns_;  // the tile's column of each target column, once asked for
    ::platform::image::pixel_image* pattern_picture(const std::shared_ptr<const pattern_bitmap>& pattern);
    // The pattern brush last decoded, its picture, and the bytes the budget holds for it.
    std::shared_ptr<const pattern_bitmap> pattern_source_;
    std::optional<::platform::image::pixel_image> pattern_picture_;
    std::size_t pattern_held_ = 0;
    // Target pixel x lies on tile pixel floor((x - tile_origin_x_) / tile_scale_) (the same for y): a
    // tile made in reference pixels is scaled to the target, one larger than the picture is made in
    // target pixels over the whole picture.
    double tile_scale_ = 1, tile_origin_x_ = 0, tile_origin_y_ = 0;
    static constexpr std::size_t max_saved_states = 256;
    bool path_within_bound(std::size_t steps);
    static constexpr std::size_t max_clip_paths = 16;
};

}  // namespace zln::gfx::metafile
