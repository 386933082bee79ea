// The records of an enhanced metafile played on the canvas. Each record is its type, its size in bytes
// and its fields; objects live at the index the record that makes them names, stock objects are named
// by an index with the top bit set, and data a record carries (bitmaps, text, spacing) lies at offsets
// from the record's start that are checked against its size.
#include <cmath>
#include <cstdio>
#include <variant>
#include <vector>

#include "platform/gfx/metafile/raster_ops.h"
#include "platform/gfx/metafile/record_decoding.h"

namespace zln::gfx::metafile {

namespace {

namespace img = ::platform::image;

// Type numbers of the records, expanded from the same list that enhanced_record_name expands, so a
// type added to the .def file gains both its enumerator and its printed name. The underlying type
// is fixed at 32 bits, so a type number read from a record can be cast to it even when no
// enumerator matches.
enum class emr : std::uint32_t {
#define EMF_RECORD(name, type) name = type,
#include "platform/gfx/metafile/emf_records.def"
#undef EMF_RECORD
};

// Gives the text that play puts in the report for a skipped record: the enumerator's name, or the
// bare number for a type missing from the list.
std::string enhanced_record_name(std::uint32_t type) {
    switch (type) {
#define EMF_RECORD(name, number) \
    case number: return #name;
#include "platform/gfx/metafile/emf_records.def"
#undef EMF_RECORD
    default: break;
    }
    // The prefix takes 16 characters and the largest 32-bit number 10, so with the terminator 27
    // of the 40 bytes are needed at most.
    char text[40];
    std::snprintf(text, sizeof text, "enhanced record %u", type);
    return text;
}

using enhanced_object = std::variant<std::monostate, pen_spec, brush_spec, font_spec, logical_palette>;

constexpr std::uint32_t emf_plus_comment = 0x2B464D45;  // "EMF+"
// Bit of the blend's top byte that says the source pixels carry their own alpha; play_bitmap tests
// it for EMR_ALPHABLEND.
constexpr std::uint8_t alpha_in_source = 1;

// Builds a stock object from its number, with the flag bit already taken off by object_at. A
// number without a case here, the default palette's included, gives monostate, which select_object
// reads as "no pen, brush or font".
enhanced_object stock_object(std::uint32_t index) {
    auto solid = [](colour_ref c) {
        brush_spec b;
        b.colour = c;
        return b;
    };
    auto pen = [](std::uint32_t style, colour_ref c) {
        pen_spec p;
        p.style = style;
        p.colour = c;
        return p;
    };
    auto font = [](double height, int weight, const char* face) {
        font_spec f;
        f.height = height;
        f.weight = weight;
        f.face = face;
        return f;
    };
    switch (index) {
    case stock::white_brush:
    case stock::dc_brush: return solid(rgb(255, 255, 255));
    case stock::light_gray_brush: return solid(rgb(192, 192, 192));
    case stock::gray_brush: return solid(rgb(128, 128, 128));
    case stock::dark_gray_brush: return solid(rgb(64, 64, 64));
    case stock::black_brush: return solid(0);
    case stock::null_brush: {
        brush_spec b;
        b.style = brush_style::null;
        return b;
    }
    case stock::white_pen: return pen(pen_style::solid, rgb(255, 255, 255));
    case stock::black_pen:
    case stock::dc_pen: return pen(pen_style::solid, 0);
    case stock::null_pen: return pen(pen_style::null, 0);
    case stock::oem_fixed_font:
    case stock::ansi_fixed_font:
    case stock::system_fixed_font: return font(16, 400, "monospace");
    case stock::ansi_var_font:
    case stock::device_default_font:
    // A negative height counts the character height and a positive one the cell height, as in a
    // logical font, so -11 and the 16 used for the other faces are not on the same scale.
    case stock::default_gui_font: return font(-11, 400, "sans-serif");
    case stock::system_font: return font(16, 700, "sans-serif");
    default: return std::monostate{};
    }
}

// Walks the records in order and turns them into calls on the canvas. play cuts out one record at
// a time and hands it to play_record, which carries out state changes itself and passes shapes to
// play_lines and objects, text and bitmaps to play_objects. What lasts between records is the
// canvas's state, the object table and the selected palette, so a record can depend on those
// before it. A handler reports failure in two ways: a failed record_view means malformed data,
// while returning false means the record was understood but not drawn.
class enhanced_player {
public:
    // The table gets at least one entry even when the header gives no handles. Entry 0 is never
    // handed out by slot, so a table of one holds no objects.
    enhanced_player(metafile_canvas& canvas, play_report& report, std::size_t handles)
        : c_(canvas), report_(report), objects_(std::max<std::size_t>(handles, 1)) {}

    // Plays until the end-of-file record, the end of the data, a broken record head or a spent
    // budget. A record that fails on its own is noted and stepped over, because its size is still
    // good enough to find the next one.
    void play(std::span<const std::uint8_t> data) {
        std::size_t at = 0;
        while (at < data.size()) {
            // Paid before the record is read, so a long run of tiny records also uses up the
            // budget.
            if (!c_.budget().spend(record_cost)) return;
            record_view head(data.subspan(at));
            const std::uint32_t type = head.u32(0), size = head.u32(4);
            // A size below 8 would not cover the type and size fields, and a size of 0 would keep
            // the loop on the same spot for ever. With 20 bytes left, a record claiming 24 is
            // refused here, so the subspan below stays within the data.
            if (!head.ok() || size < 8 || size % 4 != 0 || size > data.size() - at) {
                report_.cut_short = true;
                return;
            }
            ++report_.records;
            if (type == static_cast<std::uint32_t>(emr::EMR_EOF)) return;
            // The view covers this record alone, so an offset in its fields is checked against its
            // own size and cannot reach into the next record.
            record_view r(data.subspan(at, size));
            if (at > 0) {  // the header was read when the canvas was set up
                std::string why;
                const bool drawn = play_record(type, r, why);
                // The view's state is tested before the result, so a handler may return true for a
                // malformed record and it is still reported as malformed. The reason in why is
                // added only when the data itself was sound.
                if (!r.ok()) note_skipped(report_, enhanced_record_name(type) + " (malformed)");
                else if (!drawn) note_skipped(report_, enhanced_record_name(type) + why);
            }
            at += size;
        }
    }

private:
    static point point32(record_view& r, std::size_t at) {
        return {static_cast<double>(r.i32(at)), static_cast<double>(r.i32(at + 4))};
    }
    static rect rect32(record_view& r, std::size_t at) {
        return {static_cast<double>(r.i32(at)), static_cast<double>(r.i32(at + 4)), static_cast<double>(r.i32(at + 8)),
                static_cast<double>(r.i32(at + 12))};
    }
    // Reads six floats in the order cairo takes them: the two by two part first, then the x and y
    // offsets.
    static cairo_matrix_t xform(record_view& r, std::size_t at) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, r.f32(at), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12), r.f32(at + 16), r.f32(at + 20));
        return m;
    }
    // count points at offset: 32-bit pairs, or 16-bit pairs for the short records.
    static std::vector<point> points(record_view& r, std::size_t at, std::uint64_t count, bool short_points) {
        std::vector<point> out;
        const std::size_t item = short_points ? 4 : 8;
        // Checked before the reserve, so a count the record has no room for cannot ask for a huge
        // allocation. The result is then empty, and callers look at r.ok() to tell that from a
        // count of zero.
        if (!r.has_items(at, count, item)) return out;
        out.reserve(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t p = at + item * i;
            out.push_back(short_points ? point{static_cast<double>(r.i16(p)), static_cast<double>(r.i16(p + 2))}
                                       : point32(r, p));
        }
        return out;
    }

    // The place an object record names; null (and a bad record) when out of the table.
    std::optional<enhanced_object>* slot(record_view& r, std::uint32_t index) {
        // Index 0 is refused along with indexes past the table, so records that create or delete
        // objects cannot touch entry 0.
        if (index == 0 || index >= objects_.size()) {
            r.fail();
            return nullptr;
        }
        return &objects_[index];
    }
    // The object an index names: a stock object, or one of the table.
    enhanced_object object_at(std::uint32_t index) const {
        // The flag bit decides where to look: 0x80000005 is stock object 5, while 5 is the sixth
        // entry of the table. An entry that is out of range or empty gives monostate rather than
        // failing the record.
        if (index & stock::flag) return stock_object(index & ~stock::flag);
        if (index < objects_.size() && objects_[index]) return *objects_[index];
        return std::monostate{};
    }
    bool select_object(std::uint32_t index) {
        const enhanced_object o = object_at(index);
        if (const auto* pen = std::get_if<pen_spec>(&o)) c_.set_pen(*pen);
        else if (const auto* brush = std::get_if<brush_spec>(&o)) c_.set_brush(*brush);
        else if (const auto* font = std::get_if<font_spec>(&o)) c_.set_font(*font);
        else return (index & stock::flag) && (index & ~stock::flag) == stock::default_palette;
        return true;
    }
    // The bitmap a record carries at the offsets and sizes its fields give, its colours given as palette
    // indexes or not, decoded within the playback's budget at no more than the size needed (none: whole).
    std::optional<img::pixel_image> bitmap_at(record_view& r, std::size_t fields, std::uint32_t usage,
                                              const metafile_canvas::pixel_size& needed = {}) {
        // Four consecutive fields are used: offset and size of the header with its colours, then
        // offset and size of the pixel bits. Callers pass the position of the first.
        const std::span<const std::uint8_t> info = info_at(r, fields), bits = r.bytes(r.u32(fields + 8), r.u32(fields + 12));
        if (!r.ok()) return std::nullopt;
        const bitmap_limits limits{&c_.budget(), needed.width, needed.height};
        if (usage == dib_rgb_colours) return decode_record_bitmap(info, bits, limits);
        if (usage != dib_palette_colours) return std::nullopt;
        // The colour table holds indexes into the selected palette here, so a copy of the header
        // with real colours is made for the decoder. The copy lives until the decoding is
        // finished.
        const std::optional<std::vector<std::uint8_t>> resolved = with_palette_colours(info, palette());
        if (!resolved) return std::nullopt;
        return decode_record_bitmap(*resolved, bits, limits);
    }
    static std::span<const std::uint8_t> info_at(record_view& r, std::size_t fields) {
        return r.bytes(r.u32(fields), r.u32(fields + 4));
    }
    // The selected palette, or the default one when none is selected. The entry is looked up again
    // on each call, so deleting the selected palette, or putting another kind of object in its
    // place, falls back to the default instead of leaving a dangling reference.
    const logical_palette& palette() const {
        if (palette_index_ < objects_.size() && objects_[palette_index_])
            if (const auto* p = std::get_if<logical_palette>(&*objects_[palette_index_])) return *p;
        return default_palette();
    }

    bool play_record(std::uint32_t type, record_view& r, std::string& why);
    bool play_lines(emr type, record_view& r);
    bool play_objects(emr type, record_view& r, std::string& why);
    bool play_text(emr type, record_view& r, std::string& why);
    bool play_bitmap(emr type, record_view& r, std::string& why);
    bool play_gradient(record_view& r);
    bool play_palette(emr type, record_view& r);
    bool play_masked_bitmap(emr type, record_view& r, std::string& why);
    bool set_bits_to_device(record_view& r, std::string& why);
    bool play_clip_region(record_view& r);
    bool play_region(emr type, record_view& r);
    bool play_text_at(record_view& r, std::size_t at, bool wide, std::string& why, std::size_t& next);
    bool play_small_text(record_view& r, std::string& why);
    std::optional<brush_spec> brush_object(std::uint32_t index) const {
        const enhanced_object o = object_at(index);
        if (const auto* brush = std::get_if<brush_spec>(&o)) return *brush;
        return std::nullopt;
    }

    // Held by reference along with the report, so both must outlive the player.
    metafile_canvas& c_;
    play_report& report_;
    // An empty entry is one not yet made or since deleted. The vector keeps the size given at
    // construction, so a pointer from slot stays valid while a record is played.
    std::vector<std::optional<enhanced_object>> objects_;
    // SIZE_MAX lies beyond any table size and stands for "no palette selected".
    std::size_t palette_index_ = SIZE_MAX;
};

// Carries out one record. True means it was played or may be ignored without harm to the picture;
// false means it is to be noted as skipped, with why holding an optional reason to print after the
// name.
bool enhanced_player::play_record(std::uint32_t type, record_view& r, std::string& why) {
    const emr t = static_cast<emr>(type);
    switch (t) {
    case emr::EMR_SETWINDOWEXTEX: c_.set_window_ext(point32(r, 8)); break;
    case emr::EMR_SETWINDOWORGEX: c_.set_window_org(point32(r, 8)); break;
    case emr::EMR_SETVIEWPORTEXTEX: c_.set_viewport_ext(point32(r, 8)); break;
    case emr::EMR_SETVIEWPORTORGEX: c_.set_viewport_org(point32(r, 8)); break;
    case emr::EMR_SETBRUSHORGEX: c_.set_brush_origin(point32(r, 8)); break;
    case emr::EMR_SCALEVIEWPORTEXTEX: c_.scale_viewport_ext(r.i32(8), r.i32(12), r.i32(16), r.i32(20)); break;
    case emr::EMR_SCALEWINDOWEXTEX: c_.scale_window_ext(r.i32(8), r.i32(12), r.i32(16), r.i32(20)); break;
    case emr::EMR_SETMAPMODE: c_.set_map_mode(static_cast<int>(r.u32(8))); break;
    case emr::EMR_SETBKMODE: c_.set_background_mode(static_cast<int>(r.u32(8))); break;
    case emr::EMR_SETPOLYFILLMODE: c_.set_poly_fill_mode(static_cast<int>(r.u32(8))); break;
    case emr::EMR_SETROP2:
        // A raster mode the canvas does not accept is treated as bad data, so the record is
        // reported as malformed rather than as merely not drawn.
        if (!c_.set_rop2(static_cast<int>(r.u32(8)))) r.fail();
        break;
    case emr::EMR_SETSTRETCHBLTMODE: c_.set_stretch_mode(static_cast<int>(r.u32(8))); break;
    case emr::EMR_SETTEXTALIGN: c_.set_text_align(r.u32(8)); break;
    case emr::EMR_SETTEXTCOLOR: c_.set_text_colour(r.u32(8)); break;
    case emr::EMR_SETBKCOLOR: c_.set_background_colour(r.u32(8)); break;
    case emr::EMR_SETARCDIRECTION: c_.set_arc_direction(static_cast<int>(r.u32(8))); break;
    case emr::EMR_SETMITERLIMIT: c_.set_miter_limit(r.u32(8)); break;
    case emr::EMR_SAVEDC: c_.save(); break;
    case emr::EMR_RESTOREDC: c_.restore(r.i32(8)); break;
    case emr::EMR_SETWORLDTRANSFORM: {
        const cairo_matrix_t m = xform(r, 8);
        // A malformed matrix never reaches the canvas. True is returned for it because play
        // reports the failed view anyway; false is left to mean that the canvas refused the
        // transform.
        return !r.ok() || c_.set_world_transform(m);
    }
    case emr::EMR_MODIFYWORLDTRANSFORM: {
        const cairo_matrix_t m = xform(r, 8);
        const int mode = static_cast<int>(r.u32(32));
        return !r.ok() || c_.modify_world_transform(m, mode);
    }
    case emr::EMR_MOVETOEX: c_.move_to(point32(r, 8)); break;
    case emr::EMR_SETPIXELV: {
        const point at = point32(r, 8);
        const colour_ref colour = r.u32(16);
        // The fields are read first and tested together, so a record that ends early sets no pixel
        // from half-read values.
        if (r.ok()) c_.set_pixel(at, colour);
        break;
    }
    case emr::EMR_INTERSECTCLIPRECT:
    case emr::EMR_EXCLUDECLIPRECT: {
        const rect box = rect32(r, 8);
        if (!r.ok()) break;
        if (t == emr::EMR_INTERSECTCLIPRECT) c_.intersect_clip_rect(box);
        else c_.exclude_clip_rect(box);
        break;
    }
    case emr::EMR_OFFSETCLIPRGN: c_.offset_clip(point32(r, 8)); break;
    case emr::EMR_EXTSELECTCLIPRGN: return play_clip_region(r);
    case emr::EMR_BEGINPATH: c_.begin_path(); break;
    case emr::EMR_ENDPATH: c_.end_path(); break;
    case emr::EMR_CLOSEFIGURE: c_.close_figure(); break;
    case emr::EMR_ABORTPATH: c_.abort_path(); break;
    case emr::EMR_FILLPATH: c_.fill_path(); break;
    case emr::EMR_STROKEPATH: c_.stroke_path(); break;
    case emr::EMR_STROKEANDFILLPATH: c_.stroke_and_fill_path(); break;
    case emr::EMR_FLATTENPATH: c_.flatten_path(); break;
    case emr::EMR_WIDENPATH: c_.widen_path(); break;
    case emr::EMR_SELECTCLIPPATH: return c_.select_clip_path(static_cast<int>(r.u32(8))) || !r.ok();
    case emr::EMR_GDICOMMENT:
        // Comments draw nothing, but EMF+ ones carry the drawing of which the ordinary records are the copy.
        if (r.size() >= 16 && r.u32(12) == emf_plus_comment) {
            why = " (EMF+)";
            return false;
        }
        break;
    case emr::EMR_SELECTPALETTE:
    case emr::EMR_CREATEPALETTE:
    case emr::EMR_SETPALETTEENTRIES:
    case emr::EMR_RESIZEPALETTE: return play_palette(t, r);
    // Nothing that changes a picture of true colours.
    case emr::EMR_REALIZEPALETTE:
    case emr::EMR_SETMAPPERFLAGS:
    case emr::EMR_SETICMMODE:
    case emr::EMR_SETCOLORSPACE:
    case emr::EMR_CREATECOLORSPACE:
    case emr::EMR_CREATECOLORSPACEW:
    case emr::EMR_DELETECOLORSPACE:
    case emr::EMR_COLORCORRECTPALETTE:
    case emr::EMR_SETCOLORADJUSTMENT:
    case emr::EMR_SETMETARGN:
    case emr::EMR_FORCEUFIMAPPING:
    case emr::EMR_SETICMPROFILEA:
    case emr::EMR_SETICMPROFILEW:
    case emr::EMR_COLORMATCHTOTARGETW: break;
    case emr::EMR_SETLAYOUT: c_.set_layout(r.u32(8)); break;
    case emr::EMR_SETTEXTJUSTIFICATION: c_.set_text_justification(r.i32(8), r.i32(12)); break;
    case emr::EMR_EXTFLOODFILL: {
        const point start = point32(r, 8);
        const colour_ref colour = r.u32(16);
        const std::uint32_t mode = r.u32(20);
        // Any mode other than the surface one is taken as filling up to a border.
        if (r.ok())
            c_.flood_fill(start, colour,
                          mode == flood_fill_surface ? metafile_canvas::flood_mode::surface : metafile_canvas::flood_mode::border);
        break;
    }
    case emr::EMR_FILLRGN:
    case emr::EMR_FRAMERGN:
    case emr::EMR_INVERTRGN:
    case emr::EMR_PAINTRGN: return play_region(t, r);
    case emr::EMR_GRADIENTFILL: return play_gradient(r);
    default:
        if (play_lines(t, r)) return true;
        // play_lines gives false both for a type it does not know and for a malformed record. Only
        // the first may go on to play_objects.
        if (!r.ok()) return false;
        return play_objects(t, r, why);
    }
    return true;
}

// Draws the line and shape records. In these cases the fields are read and checked before the
// canvas is called, so a malformed shape is left out whole. The bounding rectangle at 8 in the
// records that carry points is not used.
bool enhanced_player::play_lines(emr t, record_view& r) {
    switch (t) {
    case emr::EMR_POLYBEZIER:
    case emr::EMR_POLYGON:
    case emr::EMR_POLYLINE:
    case emr::EMR_POLYBEZIERTO:
    case emr::EMR_POLYLINETO:
    case emr::EMR_POLYBEZIER16:
    case emr::EMR_POLYGON16:
    case emr::EMR_POLYLINE16:
    case emr::EMR_POLYBEZIERTO16:
    case emr::EMR_POLYLINETO16: {
        // Relies on the numbering of the types: the five 32-bit forms have lower numbers than
        // EMR_POLYBEZIER16, and the 16-bit forms follow from it.
        const bool short_points = t >= emr::EMR_POLYBEZIER16;
        const std::vector<point> pts = points(r, 28, r.u32(24), short_points);
        if (!r.ok()) return false;
        // The 16-bit types run in the same order as the 32-bit ones, 83 higher: EMR_POLYBEZIER16
        // is 85 and maps to 2, EMR_POLYBEZIER. One switch then serves both. The default is the
        // fifth type, EMR_POLYLINETO, as the outer cases let no other through.
        switch (short_points ? static_cast<emr>(static_cast<std::uint32_t>(t) - 83) : t) {
        case emr::EMR_POLYBEZIER: c_.poly_bezier(pts); break;
        case emr::EMR_POLYGON: c_.polygon(pts); break;
        case emr::EMR_POLYLINE: c_.polyline(pts); break;
        case emr::EMR_POLYBEZIERTO: c_.poly_bezier_to(pts); break;
        default: c_.polyline_to(pts); break;
        }
        return true;
    }
    case emr::EMR_POLYPOLYLINE:
    case emr::EMR_POLYPOLYGON:
    case emr::EMR_POLYPOLYLINE16:
    case emr::EMR_POLYPOLYGON16: {
        const std::uint32_t figures = r.u32(24), total = r.u32(28);
        // The number of figures is checked against the record before the loop, which bounds both
        // the reads and the growth of counts.
        if (!r.has_items(32, figures, 4)) return false;
        std::vector<std::uint32_t> counts;
        // Summed in 64 bits, so large 32-bit counts cannot wrap round to a small sum that would
        // pass the test against total.
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < figures; ++i) {
            counts.push_back(r.u32(32 + 4 * i));
            sum += counts.back();
        }
        // The figures share one run of points, so their counts may not ask for more than there
        // are: counts of 3 and 4 with a total of 6 fail the record. A sum below the total is
        // accepted.
        if (sum > total) r.fail();
        const bool short_points = t == emr::EMR_POLYPOLYLINE16 || t == emr::EMR_POLYPOLYGON16;
        // The points start after the counts: with two figures that is 32 + 8 = 40.
        const std::vector<point> pts = points(r, 32 + 4 * std::size_t{figures}, total, short_points);
        if (!r.ok()) return false;
        if (t == emr::EMR_POLYPOLYGON || t == emr::EMR_POLYPOLYGON16) c_.poly_polygon(pts, counts);
        else c_.poly_polyline(pts, counts);
        return true;
    }
    case emr::EMR_POLYDRAW:
    case emr::EMR_POLYDRAW16: {
        const std::uint32_t count = r.u32(24);
        const bool short_points = t == emr::EMR_POLYDRAW16;
        const std::vector<point> pts = points(r, 28, count, short_points);
        // One type byte per point follows the points: with 3 short points they start at 28 + 12 =
        // 40. Using pts.size() instead of count keeps the offset small when the points did not
        // fit.
        const std::span<const std::uint8_t> types = r.bytes(28 + pts.size() * (short_points ? 4 : 8), pts.size());
        if (!r.ok()) return false;
        c_.poly_draw(pts, types);
        return true;
    }
    case emr::EMR_LINETO: {
        const point to = point32(r, 8);
        if (!r.ok()) return false;
        c_.line_to(to);
        return true;
    }
    case emr::EMR_RECTANGLE:
    case emr::EMR_ELLIPSE: {
        const rect box = rect32(r, 8);
        if (!r.ok()) return false;
        if (t == emr::EMR_RECTANGLE) c_.rectangle(box);
        else c_.ellipse(box);
        return true;
    }
    case emr::EMR_ROUNDRECT: {
        const rect box = rect32(r, 8);
        const point corner = point32(r, 24);
        if (!r.ok()) return false;
        c_.round_rect(box, corner.x, corner.y);
        return true;
    }
    case emr::EMR_ARC:
    case emr::EMR_ARCTO:
    case emr::EMR_CHORD:
    case emr::EMR_PIE: {
        const rect box = rect32(r, 8);
        const point start = point32(r, 24), end = point32(r, 32);
        if (!r.ok()) return false;
        using figure = metafile_canvas::arc_figure;
        c_.elliptic_figure(box, start, end,
                           t == emr::EMR_ARC     ? figure::arc
                           : t == emr::EMR_ARCTO ? figure::arc_to
                           : t == emr::EMR_CHORD ? figure::chord
                                                 : figure::pie);
        return true;
    }
    case emr::EMR_ANGLEARC: {
        const point centre = point32(r, 8);
        const double radius = r.u32(16), start = r.f32(20), sweep = r.f32(24);
        if (!r.ok()) return false;
        c_.angle_arc(centre, radius, start, sweep);
        return true;
    }
    default: return false;
    }
}

// Handles the object table and passes text and bitmap records on. Objects are built completely
// before they are stored, and stored only if the whole record read well, so a malformed record
// leaves the old entry as it was.
bool enhanced_player::play_objects(emr t, record_view& r, std::string& why) {
    switch (t) {
    case emr::EMR_SELECTOBJECT: return select_object(r.u32(8)) || !r.ok();
    case emr::EMR_DELETEOBJECT:
        // Deleting empties the entry but does not tell the canvas. An index outside the table
        // fails the view, so the true returned below does not hide it.
        if (auto* s = slot(r, r.u32(8))) s->reset();
        return true;
    case emr::EMR_CREATEPEN: {
        pen_spec pen;
        pen.style = r.u32(12);
        pen.width = r.i32(16);
        // The top byte of a colour field is no part of the colour and is dropped, here and for the
        // other pens and brushes.
        pen.colour = r.u32(24) & 0xFFFFFF;
        if (auto* s = slot(r, r.u32(8)); s && r.ok()) *s = pen;
        return true;
    }
    case emr::EMR_EXTCREATEPEN: {
        pen_spec pen;
        pen.extended = true;
        pen.style = r.u32(28);
        pen.width = r.u32(32);
        pen.colour = r.u32(40) & 0xFFFFFF;
        const std::uint32_t entries = r.u32(48);
        // At most 16 dash lengths are kept, though the check covers the full number the record
        // claims.
        if (r.has_items(52, entries, 4))
            for (std::size_t i = 0; i < entries && i < 16; ++i) pen.user_dashes.push_back(r.u32(52 + 4 * i));
        // A pen drawn with a pattern brush is drawn in its colour.
        if (auto* s = slot(r, r.u32(8)); s && r.ok()) *s = pen;
        return true;
    }
    case emr::EMR_CREATEBRUSHINDIRECT: {
        brush_spec brush;
        brush.style = r.u32(12);
        brush.colour = r.u32(16) & 0xFFFFFF;
        brush.hatch = r.u32(20);
        // This record has no bitmap to go with a pattern style, so such a brush is painted solid
        // in its colour.
        if (brush.is_pattern()) brush.style = brush_style::solid;
        if (auto* s = slot(r, r.u32(8)); s && r.ok()) *s = brush;
        return true;
    }
    case emr::EMR_CREATEMONOBRUSH:
    case emr::EMR_CREATEDIBPATTERNBRUSHPT: {
        auto* s = slot(r, r.u32(8));
        // A monochrome brush is read with its colours as plain RGB whatever its usage field says.
        const std::uint32_t usage = t == emr::EMR_CREATEMONOBRUSH ? dib_rgb_colours : r.u32(12);
        const std::span<const std::uint8_t> info = info_at(r, 16), bits = r.bytes(r.u32(24), r.u32(28));
        if (!s || !r.ok()) return false;
        // The bitmap is decoded when the brush is drawn; palette colours are the selected palette's now.
        std::shared_ptr<pattern_bitmap> pattern;
        if (usage == dib_rgb_colours) {
            pattern = dib_pattern(info, bits);
        } else if (usage == dib_palette_colours) {
            if (std::optional<std::vector<std::uint8_t>> resolved = with_palette_colours(info, palette()))
                pattern = dib_pattern(*resolved, bits);
        }
        // The entry is emptied rather than left alone: otherwise a later select would find
        // whatever object was there before and paint with it. Selecting the empty entry is
        // reported as skipped.
        if (!pattern) {
            *s = std::monostate{};
            return false;
        }
        brush_spec brush;
        brush.style = brush_style::dib_pattern_pt;
        // Both conditions are needed: a bitmap of more colours sent through the monochrome record
        // keeps its own colours.
        brush.monochrome = t == emr::EMR_CREATEMONOBRUSH && pattern->monochrome;
        brush.pattern = pattern;
        *s = brush;
        return true;
    }
    case emr::EMR_EXTCREATEFONTINDIRECTW: {
        font_spec font;
        font.height = r.i32(12);
        font.width = r.i32(16);
        font.escapement = r.i32(20);
        font.weight = r.i32(28);
        font.italic = r.u8(32) != 0;
        font.underline = r.u8(33) != 0;
        font.strike_out = r.u8(34) != 0;
        font.charset = r.u8(35);
        // The face name is a fixed field of 32 UTF-16 units, hence 64 bytes.
        font.face = face_name_from_utf16(r.bytes(40, 64));
        if (auto* s = slot(r, r.u32(8)); s && r.ok()) *s = font;
        return true;
    }
    case emr::EMR_EXTTEXTOUTA:
    case emr::EMR_EXTTEXTOUTW:
    case emr::EMR_POLYTEXTOUTA:
    case emr::EMR_POLYTEXTOUTW: return play_text(t, r, why);
    case emr::EMR_SMALLTEXTOUT: return play_small_text(r, why);
    case emr::EMR_BITBLT:
    case emr::EMR_STRETCHBLT:
    case emr::EMR_STRETCHDIBITS:
    case emr::EMR_ALPHABLEND:
    case emr::EMR_TRANSPARENTBLT: return play_bitmap(t, r, why);
    case emr::EMR_MASKBLT:
    case emr::EMR_PLGBLT: return play_masked_bitmap(t, r, why);
    case emr::EMR_SETDIBITSTODEVICE: return set_bits_to_device(r, why);
    default: return false;
    }
}

// The text records: one string (after the graphics mode and scales), or several one after the other.
bool enhanced_player::play_text(emr t, record_view& r, std::string& why) {
    const bool wide = t == emr::EMR_EXTTEXTOUTW || t == emr::EMR_POLYTEXTOUTW;
    std::size_t next = 0;
    if (t == emr::EMR_EXTTEXTOUTA || t == emr::EMR_EXTTEXTOUTW) return play_text_at(r, 36, wide, why, next);
    const std::uint32_t strings = r.u32(36);
    // Each string takes at least its fixed fields: the count cannot run past the record.
    constexpr std::size_t least_text_bytes = 24;
    // The 24 bytes are the reference point (8), count, string offset and options (12) and the
    // spacing offset (4). A string with a rectangle takes 16 more, 40 in all.
    if (!r.has_items(40, strings, least_text_bytes)) return false;
    bool drawn = true;
    std::size_t at = 40;
    for (std::uint32_t i = 0; i < strings && r.ok(); ++i) {
        // The call stands first so that it is made even after a string was not drawn; the other
        // way round, one failure would drop the rest. play_text_at sets next before its first
        // return, so the walk can go on past such a string.
        drawn = play_text_at(r, at, wide, why, next) && drawn;
        at = next;
    }
    return drawn && r.ok();
}

// One string at offset: its reference point, count, offset of its characters, options, rectangle
// (unless the options say there is none) and offset of its spacing. next is where the fields end.
bool enhanced_player::play_text_at(record_view& r, std::size_t at, bool wide, std::string& why, std::size_t& next) {
    const point reference = point32(r, at);
    const std::uint32_t count = r.u32(at + 8), string_at = r.u32(at + 12), options = r.u32(at + 16);
    std::optional<rect> box;
    std::size_t dx_field = at + 20;
    // The option changes the layout as well as the meaning: without the rectangle the spacing
    // offset sits at 20, with it at 36.
    if (!(options & text_option::no_rect)) {
        const rect given = rect32(r, at + 20);
        // An empty or inverted rectangle is taken as no rectangle, but its 16 bytes are still
        // stepped over.
        if (given.right > given.left && given.bottom > given.top) box = given;
        dx_field = at + 36;
    }
    const std::uint32_t dx_at = r.u32(dx_field);
    next = dx_field + 4;
    const std::span<const std::uint8_t> bytes = r.bytes(string_at, static_cast<std::size_t>(count) * (wide ? 2 : 1));
    if (!r.ok() || !r.has_items(string_at, count, wide ? 2 : 1)) return false;
    // Strings may all point at one long text: each is paid for before it is decoded.
    if (!c_.budget().spend(static_cast<std::uint64_t>(count) * text_decoding_cost)) return false;
    std::u32string text;
    if (options & text_option::glyph_index) {
        if (!c_.has_own_face()) {
            // Glyph numbers of a face this system does not have would draw other characters.
            why = " (glyph numbers, face not installed: " + c_.font().face + ")";
            return false;
        }
        // Glyph numbers go into the text as they are, without character decoding; the options
        // passed to text_out tell the canvas what they mean.
        for (std::size_t i = 0; i < count; ++i) text.push_back(wide ? r.u16(string_at + 2 * i) : r.u8(string_at + i));
    } else {
        text = wide ? decode_utf16_text(bytes) : decode_charset_text(bytes, c_.font().charset);
    }
    std::vector<double> spacing;
    // With this option each character has two values of 4 bytes, and the first of the pair is
    // used. The advance of the third character then lies at dx_at + 16 instead of dx_at + 8.
    const std::size_t per_character = (options & text_option::pdy) ? 8 : 4;
    // An offset of 0 means the record gives no spacing, and the canvas receives an empty list.
    if (dx_at != 0 && r.has_items(dx_at, count, per_character))
        for (std::size_t i = 0; i < count; ++i) spacing.push_back(r.i32(dx_at + per_character * i));
    if (!r.ok()) return false;
    c_.text_out(reference, text, options, box, spacing);
    return true;
}

// A string without spacing: its point, count, options, graphics mode and scales, a rectangle unless the
// options say there is none, then characters of 16 bits, or of 8 (the low byte of each) when the options
// say they are small.
bool enhanced_player::play_small_text(record_view& r, std::string& why) {
    const point reference = point32(r, 8);
    const std::uint32_t count = r.u32(16), options = r.u32(20);
    std::optional<rect> box;
    std::size_t string_at = 36;
    if (!(options & text_option::no_rect)) {
        const rect given = rect32(r, 36);
        if (given.right > given.left && given.bottom > given.top) box = given;
        // The characters follow the fixed fields directly at 36, or at 52 once the 16 bytes of the
        // rectangle are counted.
        string_at = 52;
    }
    const bool small = options & text_option::small_chars;
    // Checked before the loops below, which trust count for their reads.
    if (!r.ok() || !r.has_items(string_at, count, small ? 1 : 2)) return false;
    std::u32string text;
    const bool by_number = options & text_option::glyph_index;
    if (by_number && !c_.has_own_face()) {
        why = " (glyph numbers, face not installed: " + c_.font().face + ")";
        return false;
    }
    if (small) {
        for (std::size_t i = 0; i < count; ++i) text.push_back(r.u8(string_at + i));
    } else if (by_number) {
        // Taken unit by unit: decoding these as UTF-16 would join two glyph numbers that happen to
        // look like a surrogate pair.
        for (std::size_t i = 0; i < count; ++i) text.push_back(r.u16(string_at + 2 * i));
    } else {
        text = decode_utf16_text(r.bytes(string_at, std::size_t{count} * 2));
    }
    c_.text_out(reference, text, options, box, {});
    return true;
}

// Reads the five unmasked bitmap records into a destination, a source rectangle in bitmap pixels
// and an optional picture. EMR_STRETCHDIBITS has a field layout of its own and is finished in the
// first block; the other four share theirs up to the source size. The source rectangle is first
// worked out for the full bitmap, then adjusted to the size that was decoded.
bool enhanced_player::play_bitmap(emr t, record_view& r, std::string& why) {
    rect destination, source;
    std::uint32_t raster = rop::src_copy;
    std::optional<img::pixel_image> picture;
    if (t == emr::EMR_STRETCHDIBITS) {
        const double x = r.i32(24), y = r.i32(28), xs = r.i32(32), ys = r.i32(36), ws = r.i32(40), hs = r.i32(44);
        const std::uint32_t usage = r.u32(64);
        raster = r.u32(68);
        const double w = r.i32(72), h = r.i32(76);
        destination = {x, y, x + w, y + h};
        source = {xs, ys, xs + ws, ys + hs};
        if (!r.ok()) return false;
        // A header size of 0 means the record has no bitmap; the blit is then made with a null
        // picture, for raster operations that need no source.
        if (r.u32(52) != 0) {
            const std::span<const std::uint8_t> info = info_at(r, 48);
            const std::optional<img::image_size> full = bitmap_header_size(info);
            if (!r.ok() || !full) return false;
            // A bitmap far larger than its place on the picture is read reduced where its format allows.
            const metafile_canvas::pixel_size needed = c_.picture_size_needed(destination, source, full->width, full->height);
            picture = bitmap_at(r, 48, usage, needed);
            if (!picture) return false;
            // Rows are counted from the bottom of a bottom-up bitmap.
            if (is_bottom_up(info)) {
                // Turns rows counted from the bottom into rows from the top. In a bitmap 100 high,
                // ys 10 and hs 20 give top 70 and bottom 90. This uses the full height, so it must
                // come before the rectangle is scaled to the decoded size.
                source.top = full->height - ys - hs;
                source.bottom = source.top + hs;
            }
            // The picture may have been decoded smaller than its header says, so the rectangle is
            // brought from the full bitmap's pixels to the decoded ones.
            source = scaled_source(source, *full, *picture);
        }
        c_.blit(destination, picture ? &*picture : nullptr, source, raster);
        return r.ok();
    }
    const double x = r.i32(24), y = r.i32(28), w = r.i32(32), h = r.i32(36);
    const std::uint32_t operation = r.u32(40);
    double xs = r.i32(44), ys = r.i32(48);
    const cairo_matrix_t source_xform = xform(r, 52);
    const std::uint32_t usage = r.u32(80);
    // EMR_BITBLT does not scale and has no source size, so the destination's is used. Its fixed
    // fields end at 100, where the other three records keep theirs.
    double ws = w, hs = h;
    if (t != emr::EMR_BITBLT) {
        ws = r.i32(100);
        hs = r.i32(104);
    }
    if (!r.ok()) return false;
    destination = {x, y, x + w, y + h};
    // The source rectangle is in the source's logical units; its transform makes them pixels.
    double xe = xs + ws, ye = ys + hs;
    // Both corners are transformed, so scale and offset act together: with scale 2 and offset 10,
    // xs 5 and width 20 become 20 to 60.
    cairo_matrix_transform_point(&source_xform, &xs, &ys);
    cairo_matrix_transform_point(&source_xform, &xe, &ye);
    source = {xs, ys, xe, ye};
    if (r.u32(88) != 0) {
        const std::optional<img::image_size> full = bitmap_header_size(info_at(r, 84));
        if (!r.ok() || !full) return false;
        const metafile_canvas::pixel_size needed = c_.picture_size_needed(destination, source, full->width, full->height);
        picture = bitmap_at(r, 84, usage, needed);
        if (!picture) return false;
        source = scaled_source(source, *full, *picture);
    }
    // The field at 40 is a raster operation for these two records. For the ones below it holds a
    // key colour or the blend settings, so it must not be passed on as an operation.
    if (t == emr::EMR_BITBLT || t == emr::EMR_STRETCHBLT) {
        c_.blit(destination, picture ? &*picture : nullptr, source, operation);
        return true;
    }
    if (!picture) return false;
    if (t == emr::EMR_TRANSPARENTBLT) {
        // Pixels of the transparent colour let the destination show.
        img::pixel_image keyed = picture->converted_to(24);
        // The picture starts fully opaque, and pixels that match the key exactly are then made
        // transparent, so the blend below leaves the destination showing there.
        keyed.create_alpha_plane(255);
        const colour_ref key = operation & 0xFFFFFF;
        for (int py = 0; py < keyed.height(); ++py)
            for (int px = 0; px < keyed.width(); ++px) {
                const img::rgb_quad q = keyed.color(px, py);
                if (rgb(q.red, q.green, q.blue) == key) keyed.set_alpha(px, py, 0);
            }
        c_.alpha_blend(destination, keyed, source, 255);
        return true;
    }
    // The blend settings are packed in one field: 0x01800000 has constant alpha 0x80, which is
    // 128, and a top byte of 1 that asks for per-pixel alpha.
    const int constant_alpha = static_cast<int>(operation >> 16 & 0xFF);
    const bool per_pixel = (operation >> 24 & 0xFF) & alpha_in_source;
    // The flag alone is not enough: a bitmap that was decoded without alpha is drawn as opaque,
    // with the constant alpha alone.
    if (per_pixel && picture->has_alpha()) {
        // The source's colours are premultiplied by its alpha; the canvas takes them straight.
        img::pixel_image straight = picture->converted_to(32);
        for (int py = 0; py < straight.height(); ++py)
            for (int px = 0; px < straight.width(); ++px) {
                img::rgb_quad q = straight.color(px, py);
                const int a = straight.alpha(px, py);
                // Divides the alpha back out, rounding to nearest: with a 128, v 64 gives (16320 +
                // 64) / 128 = 128. An alpha of 0 gives 0 and avoids a division by zero, and a
                // colour larger than its alpha, such as 200 with 100, is held at 255.
                auto un = [a](int v) { return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255, (v * 255 + a / 2) / a)); };
                q = {un(q.blue), un(q.green), un(q.red), static_cast<std::uint8_t>(a)};
                straight.set_color(px, py, q, true);
            }
        c_.alpha_blend(destination, straight, source, constant_alpha);
    } else {
        img::pixel_image opaque = picture->converted_to(24);
        // Without the per-pixel flag, alpha stored in the bitmap is not meant to be used, so it is
        // removed before the blend.
        opaque.drop_alpha_plane();
        c_.alpha_blend(destination, opaque, source, constant_alpha);
    }
    return true;
}

// Masked and parallelogram blits: a source bitmap with the source's transform, and an optional
// monochrome mask at a place of its own.
bool enhanced_player::play_masked_bitmap(emr t, record_view& r, std::string& why) {
    const bool masked = t == emr::EMR_MASKBLT;
    // Where the fields after the destination lie in each record.
    const std::size_t source_at = masked ? 44 : 48, xform_at = masked ? 52 : 64, usage_at = masked ? 80 : 92;
    const std::size_t mask_at = masked ? 100 : 112;
    const double xs = r.i32(source_at), ys = r.i32(source_at + 4);
    double ws = 0, hs = 0;
    point corners[3];
    rect destination;
    std::uint32_t operation = rop::src_copy;
    if (masked) {
        const double x = r.i32(24), y = r.i32(28), w = r.i32(32), h = r.i32(36);
        destination = {x, y, x + w, y + h};
        operation = r.u32(40);
        ws = w, hs = h;
    } else {
        for (int i = 0; i < 3; ++i) corners[i] = point32(r, 24 + 8 * static_cast<std::size_t>(i));
        ws = r.i32(56), hs = r.i32(60);
    }
    const cairo_matrix_t source_xform = xform(r, xform_at);
    const std::uint32_t usage = r.u32(usage_at), mask_usage = r.u32(mask_at + 8);
    const point mask_origin{static_cast<double>(r.i32(mask_at)), static_cast<double>(r.i32(mask_at + 4))};
    if (!r.ok()) return false;
    // The source rectangle is in the source's logical units; its transform makes them pixels.
    double x0 = xs, y0 = ys, x1 = xs + ws, y1 = ys + hs;
    cairo_matrix_transform_point(&source_xform, &x0, &y0);
    cairo_matrix_transform_point(&source_xform, &x1, &y1);
    rect source{x0, y0, x1, y1};
    // Mask pixel (mask origin + d) stands for source pixel (source origin + d), whatever size the source
    // is decoded at.
    const rect mask_rect{mask_origin.x, mask_origin.y, mask_origin.x + (x1 - x0), mask_origin.y + (y1 - y0)};
    std::optional<img::pixel_image> picture, mask;
    if (r.u32(usage_at + 8) != 0) {
        const std::optional<img::image_size> full = bitmap_header_size(info_at(r, usage_at + 4));
        if (!r.ok() || !full) return false;
        const metafile_canvas::pixel_size needed = masked ? c_.picture_size_needed(destination, source, full->width, full->height)
                                                          : c_.parallelogram_size_needed(corners, source, full->width, full->height);
        picture = bitmap_at(r, usage_at + 4, usage, needed);
        if (!picture) return false;
        source = scaled_source(source, *full, *picture);
    }
    // The mask's four bitmap fields start at mask_at + 12, so this one is the size of its bits; 0
    // means there is no mask.
    if (r.u32(mask_at + 24) != 0) {
        // Decoded at full size, unlike the source, because mask_rect is measured in the mask's own
        // pixels.
        mask = bitmap_at(r, mask_at + 12, mask_usage);
        if (!mask) return false;
    }
    if (!masked) {
        if (!picture) {
            why = " (no source bitmap)";
            return false;
        }
        c_.parallelogram_blit(corners, *picture, source, mask ? &*mask : nullptr, mask_rect);
        return true;
    }
    // The operation packs two raster operations, one in bits 16 to 23 and one in the top byte. The
    // shift brings the second to where the first is tested: 0xAACC0020 gives 0x00CC0020 and
    // 0x00AA0000. If either needs a source and there is none, the record is not drawn.
    if (!picture && (rop3_uses_source(operation) || rop3_uses_source(operation >> 8 & 0x00FF0000))) return false;
    if (mask) c_.mask_blit(destination, picture ? &*picture : nullptr, source, *mask, mask_rect, operation);
    else c_.blit(destination, picture ? &*picture : nullptr, source, operation & 0x00FFFFFF);
    return true;
}

// Draws a band of a bitmap's rows at a point, without scaling: the record gives a destination
// point but no destination size. The bits hold the rows counted by scans, starting at first_scan,
// so they are decoded as a band and not as a whole bitmap.
bool enhanced_player::set_bits_to_device(record_view& r, std::string& why) {
    const point at = point32(r, 24);
    const double xs = r.i32(32), ys = r.i32(36), ws = r.i32(40), hs = r.i32(44);
    const std::uint32_t usage = r.u32(64), first_scan = r.u32(68), scans = r.u32(72);
    const std::span<const std::uint8_t> info = info_at(r, 48), bits = r.bytes(r.u32(56), r.u32(60));
    if (!r.ok()) return false;
    std::optional<std::vector<std::uint8_t>> header;
    if (usage == dib_palette_colours) header = with_palette_colours(info, palette());
    else if (usage == dib_rgb_colours) header = std::vector<std::uint8_t>(info.begin(), info.end());
    // Reached for an unknown usage as well as for palette indexes that could not be resolved.
    if (!header) {
        why = " (colours)";
        return false;
    }
    const rect source{xs, ys, xs + ws, ys + hs};
    const std::optional<scan_band> band =
        decode_scan_band(*header, bits, first_scan, scans, source, scan_band_limits(c_, at, source, *header));
    if (!band) return false;
    draw_scan_band(c_, *band, at);
    return true;
}

// Handles the palette records. Selection keeps an index and not a copy, so later changes to the
// selected palette's entries take effect for the bitmaps that follow.
bool enhanced_player::play_palette(emr t, record_view& r) {
    const std::uint32_t index = r.u32(8);
    if (!r.ok()) return false;
    if (t == emr::EMR_SELECTPALETTE) {
        if (index & stock::flag) {
            // A stock index drops the selection whatever it names, and palette() then gives the
            // default one; the result is true only if the default palette was asked for.
            palette_index_ = SIZE_MAX;
            return (index & ~stock::flag) == stock::default_palette;
        }
        // A bad index leaves the earlier selection in place.
        if (index >= objects_.size() || !objects_[index] || !std::holds_alternative<logical_palette>(*objects_[index])) return false;
        palette_index_ = index;
        return true;
    }
    if (t == emr::EMR_CREATEPALETTE) {
        // The entries start at 16, right after their 16-bit count at 14.
        logical_palette colours = palette_entries(r, 16, r.u16(14));
        auto* s = slot(r, index);
        if (!s || !r.ok()) return false;
        *s = std::move(colours);
        return true;
    }
    logical_palette* palette = index < objects_.size() && objects_[index] ? std::get_if<logical_palette>(&*objects_[index]) : nullptr;
    if (t == emr::EMR_RESIZEPALETTE) {
        if (!palette) return false;
        // The new size is held to 1024 entries, so the record cannot ask for an arbitrarily large
        // palette.
        palette->resize(std::min<std::uint32_t>(r.u32(12), 1024));
        return true;
    }
    const std::uint32_t start = r.u32(12);
    const logical_palette colours = palette_entries(r, 20, r.u32(16));
    if (!palette || !r.ok()) return false;
    // Entries past the palette's end are dropped: 10 colours from index 250 in a palette of 256
    // set six of them. The palette does not grow here.
    for (std::size_t i = 0; i < colours.size() && start + i < palette->size(); ++i) (*palette)[start + i] = colours[i];
    return true;
}

// Draws gradients from a list of vertices followed by pieces that name their vertices by index:
// three for a triangle, two for a rectangle.
bool enhanced_player::play_gradient(record_view& r) {
    constexpr std::uint32_t rect_horizontal = 0, rect_vertical = 1, triangle = 2;
    const std::uint32_t vertices = r.u32(24), pieces = r.u32(28), mode = r.u32(32);
    if (!r.has_items(36, vertices, 16)) return false;
    std::vector<metafile_canvas::gradient_vertex> v;
    for (std::size_t i = 0; i < vertices; ++i) {
        const std::size_t at = 36 + 16 * i;
        // A vertex is 16 bytes: two 32-bit coordinates and four 16-bit channels. The first three
        // channels are scaled to 0 to 1, so 65535 becomes 1.0; the fourth, at 14, is not read.
        v.push_back({point32(r, at), r.u16(at + 8) / 65535.0, r.u16(at + 10) / 65535.0, r.u16(at + 12) / 65535.0});
    }
    // With 4 vertices the pieces start at 36 + 64 = 100.
    const std::size_t pieces_at = 36 + 16 * std::size_t{vertices};
    const std::size_t per_piece = mode == triangle ? 12 : 8;
    if (mode > triangle || !r.has_items(pieces_at, pieces, per_piece)) return false;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t at = pieces_at + per_piece * i;
        // Rectangles have no third index; 0 stands in so that the range test below serves both
        // kinds.
        const std::uint32_t a = r.u32(at), b = r.u32(at + 4), c = mode == triangle ? r.u32(at + 8) : 0;
        // Tested piece by piece, so pieces before a bad index have already been drawn when the
        // record fails.
        if (a >= v.size() || b >= v.size() || c >= v.size()) {
            r.fail();
            return false;
        }
        // Modes above triangle were refused earlier, so a rectangle that is not vertical is
        // horizontal.
        if (mode == triangle) c_.gradient_triangle(v[a], v[b], v[c]);
        else c_.gradient_rectangle(v[a], v[b], mode == rect_vertical);
    }
    static_cast<void>(rect_horizontal);
    return true;
}

// Combines the clip with the region in the record, or ends clipping when the record has none.
bool enhanced_player::play_clip_region(record_view& r) {
    const std::uint32_t size = r.u32(8), mode = r.u32(12);
    if (!r.ok()) return false;
    if (size == 0) {
        // No region: clipping ends (only copying can take no region).
        if (mode == region_mode::copy) c_.reset_clip();
        return mode == region_mode::copy;
    }
    const std::optional<region_spec> region = enhanced_region(r, 16, size);
    if (!region) return false;
    c_.select_clip_region(region->boxes, static_cast<int>(mode));
    return true;
}

// The region records: the region data follows the brush and the frame's size where they have them.
bool enhanced_player::play_region(emr t, record_view& r) {
    const std::uint32_t size = r.u32(24);
    // The region data follows the size at 24: directly at 28, at 32 after a brush index, or at 40
    // after a brush index and the frame's width and height.
    const std::size_t data_at = t == emr::EMR_FILLRGN ? 32 : t == emr::EMR_FRAMERGN ? 40 : 28;
    // Painting uses the brush selected on the canvas; filling and framing replace it with the one
    // the record names, which may turn out to be missing or no brush.
    std::optional<brush_spec> brush = c_.brush();
    if (t == emr::EMR_FILLRGN || t == emr::EMR_FRAMERGN) brush = brush_object(r.u32(28));
    // These are the frame's size for EMR_FRAMERGN alone. In the other records the same offsets
    // fall within the region data, and the values go unused.
    const double width = r.i32(32), height = r.i32(36);
    const std::optional<region_spec> region = enhanced_region(r, data_at, size);
    if (!region || !r.ok()) return false;
    switch (t) {
    case emr::EMR_INVERTRGN: c_.invert_region(region->boxes); return true;
    case emr::EMR_FRAMERGN:
        if (brush) c_.frame_region(region->boxes, *brush, width, height);
        // A record whose index names no brush draws nothing and is reported as skipped.
        return brush.has_value();
    default:
        if (brush) c_.fill_region(region->boxes, *brush);
        return brush.has_value();
    }
}

}  // namespace

// Entry point for playing the records on a canvas that has already been set up from the header.
// The data must begin with the header record, since play leaves the first record undrawn.
void play_enhanced_records(std::span<const std::uint8_t> data, metafile_canvas& canvas, play_report& report) {
    record_view header(data);
    // The number of handles is a 16-bit field, so the object table has at most 65535 entries. Data
    // too short to hold it gives a table of one, and play then decides what can be read.
    const std::size_t handles = header.u16(56);
    enhanced_player(canvas, report, header.ok() ? handles : 1).play(data);
}

}  // namespace zln::gfx::metafile
