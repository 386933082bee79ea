// The records of a Windows metafile played on the canvas. Each record is its size in 16-bit words, its
// function and its parameters, most in the reverse order of the drawing call's arguments; objects take
// the lowest free place in the object table when they are made.
#include <cstdio>
#include <set>
#include <variant>
#include <vector>

#include "platform/gfx/metafile/record_decoding.h"

namespace zln::gfx::metafile {

namespace {

namespace img = ::platform::image;

// Walks a metafile's records and turns their parameters into calls on the canvas. play finds where
// a record begins and ends, play_record chooses by its function number, and text, bitmaps, regions
// and palettes go on to their own methods. The outcome comes back as a bool and as the state of
// the checked view, from which play fills the report. The object table, its free places and the
// selected palette's index last from record to record, since later records name objects by the
// places earlier ones took. The function numbers and the names used in the report are expanded
// from one list, so the two agree.
enum class wmf : std::uint16_t {
#define WMF_RECORD(name, function) name = function,
#include "platform/gfx/metafile/wmf_records.def"
#undef WMF_RECORD
};

// Gives the key under which the report counts a record: the list's own name for the function, or
// its number in hexadecimal, so that different unknown functions are counted apart.
std::string windows_record_name(std::uint16_t function) {
    switch (function) {
#define WMF_RECORD(name, number) \
    case number: return #name;
#include "platform/gfx/metafile/wmf_records.def"
#undef WMF_RECORD
    default: break;
    }
    // The text takes 21 characters and its closing zero at most, as the function has 16 bits and
    // so four hexadecimal digits.
    char text[40];
    std::snprintf(text, sizeof text, "Windows record 0x%04X", function);
    return text;
}

// A place of the object table: empty, or an object.
using windows_object = std::variant<std::monostate, pen_spec, brush_spec, font_spec, region_spec, logical_palette>;

// Bounds what a file can make the table hold. The highest place is then 65534, which still fits
// the 16-bit index that records use.
constexpr std::size_t max_objects = 65535;
constexpr std::uint16_t escape_comment = 15;

// Holds the state of one walk. The canvas and the report are kept by reference, so both must
// outlive the player.
class windows_player {
public:
    windows_player(metafile_canvas& canvas, play_report& report) : c_(canvas), report_(report) {}

    // Steps from record to record starting at byte at, until the end record, the end of the data,
    // a size that cannot be right, or a spent budget. A start at or past the end plays nothing.
    void play(std::span<const std::uint8_t> data, std::size_t at) {
        while (at < data.size()) {
            // Paid before the record is looked at, so that a long run of records that draw nothing
            // still uses up the budget.
            if (!c_.budget().spend(record_cost)) return;
            record_view head(data.subspan(at));
            const std::uint32_t words = head.u32(0);
            const std::uint16_t function = head.u16(4);
            // The size and function fields take three words by themselves, so a smaller size is no
            // record, and a size of 0 would keep the walk in the same place for good. The size is
            // compared in words, not doubled to bytes first: with 20 bytes left, 10 words pass and
            // 11 do not.
            if (!head.ok() || words < 3 || words > (data.size() - at) / 2) {
                report_.cut_short = true;
                return;
            }
            // The end record is counted too, as the test for it comes after this.
            ++report_.records;
            if (function == static_cast<std::uint16_t>(wmf::META_EOF)) return;
            // The view is cut to this record, so a parameter missing at its end reads as 0 and
            // marks the view bad instead of being taken from the next record.
            record_view r(data.subspan(at, std::size_t{words} * 2));
            const bool drawn = play_record(function, r);
            // A bad view goes before the returned bool. Code that finds a field missing may
            // therefore return either value, and the record is still counted once, as malformed.
            if (!r.ok()) note_skipped(report_, windows_record_name(function) + " (malformed)");
            else if (!drawn) note_skipped(report_, windows_record_name(function));
            // A malformed or unknown record does not end the walk, because its size alone is
            // enough to find the next one.
            at += std::size_t{words} * 2;
        }
    }

private:
    // Parameter word i.
    static std::int16_t p(record_view& r, std::size_t i) { return r.i16(6 + 2 * i); }
    // Parameters begin at byte 6, after the 4-byte size and the 2-byte function: word 2 is at byte
    // 10.
    static std::uint16_t pu(record_view& r, std::size_t i) { return r.u16(6 + 2 * i); }
    // The index still counts 16-bit words, so a 32-bit value at word 1 takes words 1 and 2 (bytes
    // 8 to 11), and the next parameter is word 3.
    static std::uint32_t p32(record_view& r, std::size_t i) { return r.u32(6 + 2 * i); }
    // A point given y first, then x, at parameter word i.
    static point yx(record_view& r, std::size_t i) { return {static_cast<double>(p(r, i + 1)), static_cast<double>(p(r, i))}; }
    // A rectangle given bottom, right, top, left at parameter word i.
    static rect brtl(record_view& r, std::size_t i) {
        // The words are turned round into left, top, right, bottom: 40, 30, 20, 10 in the record
        // become {10, 20, 30, 40}.
        return {static_cast<double>(p(r, i + 3)), static_cast<double>(p(r, i + 2)), static_cast<double>(p(r, i + 1)),
                static_cast<double>(p(r, i))};
    }

    // Points x, y of 16 bits each from byte offset at; empty (and a bad view) when they are not there.
    static std::vector<point> points(record_view& r, std::size_t at, std::uint64_t count) {
        std::vector<point> out;
        // Tested before the reserve below, so a count larger than the record can hold never sets
        // the size of an allocation.
        if (!r.has_items(at, count, 4)) return out;
        out.reserve(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < count; ++i)
            out.push_back({static_cast<double>(r.i16(at + 4 * i)), static_cast<double>(r.i16(at + 4 * i + 2))});
        return out;
    }

    // The lowest free place is kept at hand: looking for it from the table's start for every object
    // costs the table's length each time.
    void add_object(windows_object object) {
        // The set is ordered, so its first element is the lowest free place. With places 0, 1 and
        // 2 in use, deleting 2 and then 0 makes the next object take 0 and the one after it 2.
        if (!free_.empty()) {
            objects_[*free_.begin()] = std::move(object);
            free_.erase(free_.begin());
        } else if (objects_.size() < max_objects) {
            // Past the limit the object is dropped, and records that name it find nothing there.
            objects_.emplace_back(std::move(object));
        }
    }
    void delete_object(std::size_t index) {
        // A place already empty is left alone, as is an index past the table, so free_ holds just
        // places that exist and have no object.
        if (index >= objects_.size() || !objects_[index]) return;
        objects_[index].reset();
        free_.insert(index);
    }

    // Puts the object into use by its kind. A region becomes the clip region, replacing the one in
    // force. False for a free place, for an object whose making failed, and for a palette, which
    // has a select record of its own.
    bool select_object(std::uint16_t index) {
        if (index >= objects_.size() || !objects_[index]) return false;
        const windows_object& o = *objects_[index];
        if (const auto* pen = std::get_if<pen_spec>(&o)) c_.set_pen(*pen);
        else if (const auto* brush = std::get_if<brush_spec>(&o)) c_.set_brush(*brush);
        else if (const auto* font = std::get_if<font_spec>(&o)) c_.set_font(*font);
        else if (const auto* region = std::get_if<region_spec>(&o)) c_.select_clip_boxes(region->boxes, region_mode::copy);
        else return false;
        return true;
    }
    // The object of that kind at an index of the table; null when there is none.
    template <typename T>
    const T* object_at(std::uint16_t index) const {
        // The pointer leads into the table, whose storage may move when an object is added, so it
        // must not be kept past the next add_object.
        return index < objects_.size() && objects_[index] ? std::get_if<T>(&*objects_[index]) : nullptr;
    }

    // Plays one record. False means that it was not drawn and is to be counted as skipped; cases
    // that find the view bad may just break, since play tests the view first.
    bool play_record(std::uint16_t function, record_view& r);
    bool play_text(wmf function, record_view& r);
    bool play_bitmap(wmf function, record_view& r);
    bool play_region(wmf function, record_view& r);
    bool play_palette(wmf function, record_view& r);
    bool set_bits_to_device(record_view& r);
    // A packed bitmap in the record from byte at, its colours given as palette indexes or not, decoded
    // within the playback's budget at no more than the size needed.
    std::optional<img::pixel_image> packed_bitmap(record_view& r, std::size_t at, std::uint16_t usage,
                                                  const metafile_canvas::pixel_size& needed);
    // The selected palette (the default one unless a palette of the table is selected).
    const logical_palette& palette() const {
        // The index is checked again at each use, because the palette may have been deleted since
        // it was selected, or another kind of object may have taken its place.
        if (palette_index_ < objects_.size() && objects_[palette_index_])
            if (const auto* p = std::get_if<logical_palette>(&*objects_[palette_index_])) return *p;
        return default_palette();
    }

    metafile_canvas& c_;
    play_report& report_;
    // An empty optional is a free place. One holding std::monostate is taken: the record that
    // should have made the object failed, but the place is used up so that the indexes of later
    // objects still match those in the records.
    std::vector<std::optional<windows_object>> objects_;
    std::set<std::size_t> free_;  // places emptied by deletion
    // SIZE_MAX means that no palette has been selected: it fails the test against the table's
    // size, so the default palette is used.
    std::size_t palette_index_ = SIZE_MAX;
};

bool windows_player::play_record(std::uint16_t function, record_view& r) {
    switch (static_cast<wmf>(function)) {
    case wmf::META_SETBKMODE: c_.set_background_mode(pu(r, 0)); break;
    case wmf::META_SETMAPMODE: c_.set_map_mode(pu(r, 0)); break;
    case wmf::META_SETROP2:
        // A mode the canvas refuses makes the record count as malformed, though its bytes are all
        // there.
        if (!c_.set_rop2(pu(r, 0))) r.fail();
        break;
    case wmf::META_SETPOLYFILLMODE: c_.set_poly_fill_mode(pu(r, 0)); break;
    case wmf::META_SETSTRETCHBLTMODE: c_.set_stretch_mode(pu(r, 0)); break;
    case wmf::META_SETTEXTCHAREXTRA: c_.set_text_char_extra(p(r, 0)); break;
    case wmf::META_SETTEXTALIGN: c_.set_text_align(pu(r, 0)); break;
    case wmf::META_SETBKCOLOR: c_.set_background_colour(p32(r, 0)); break;
    case wmf::META_SETTEXTCOLOR: c_.set_text_colour(p32(r, 0)); break;
    case wmf::META_SETWINDOWORG: c_.set_window_org(yx(r, 0)); break;
    case wmf::META_SETWINDOWEXT: c_.set_window_ext(yx(r, 0)); break;
    case wmf::META_SETVIEWPORTORG: c_.set_viewport_org(yx(r, 0)); break;
    case wmf::META_SETVIEWPORTEXT: c_.set_viewport_ext(yx(r, 0)); break;
    case wmf::META_OFFSETWINDOWORG: c_.offset_window_org(yx(r, 0)); break;
    case wmf::META_OFFSETVIEWPORTORG: c_.offset_viewport_org(yx(r, 0)); break;
    // The four words are handed over from last to first, which undoes the reversed order of the
    // record.
    case wmf::META_SCALEWINDOWEXT: c_.scale_window_ext(p(r, 3), p(r, 2), p(r, 1), p(r, 0)); break;
    case wmf::META_SCALEVIEWPORTEXT: c_.scale_viewport_ext(p(r, 3), p(r, 2), p(r, 1), p(r, 0)); break;
    case wmf::META_MOVETO: c_.move_to(yx(r, 0)); break;
    case wmf::META_LINETO: {
        const point to = yx(r, 0);
        // The view is tested between reading and drawing, here and in the figures below, since
        // missing coordinates read as 0 and would draw a line to a wrong place.
        if (r.ok()) c_.line_to(to);
        break;
    }
    case wmf::META_POLYGON:
    case wmf::META_POLYLINE: {
        const std::int16_t n = p(r, 0);
        // A negative count would become a huge one when made unsigned, so it marks the view bad
        // and 0 points are asked for.
        if (n < 0) r.fail();
        const std::vector<point> pts = points(r, 8, n < 0 ? 0 : static_cast<std::uint64_t>(n));
        if (!r.ok()) break;
        if (function == static_cast<std::uint16_t>(wmf::META_POLYGON)) c_.polygon(pts);
        else c_.polyline(pts);
        break;
    }
    // The number of polygons, then the point count of each, then the points of all of them in one
    // run. For two polygons of 3 and 4 points the counts are at bytes 8 and 10, and the 7 points
    // take bytes 12 to 39.
    case wmf::META_POLYPOLYGON: {
        const std::uint16_t polygons = pu(r, 0);
        std::vector<std::uint32_t> counts;
        // Summed in 64 bits and checked against the record by points, so large counts cannot wrap
        // round to a small total.
        std::uint64_t total = 0;
        if (!r.has_items(8, polygons, 2)) break;
        for (std::size_t i = 0; i < polygons; ++i) {
            counts.push_back(r.u16(8 + 2 * i));
            total += counts.back();
        }
        const std::vector<point> pts = points(r, 8 + 2 * std::size_t{polygons}, total);
        if (r.ok()) c_.poly_polygon(pts, counts);
        break;
    }
    case wmf::META_RECTANGLE: {
        const rect box = brtl(r, 0);
        if (r.ok()) c_.rectangle(box);
        break;
    }
    case wmf::META_ELLIPSE: {
        const rect box = brtl(r, 0);
        if (r.ok()) c_.ellipse(box);
        break;
    }
    case wmf::META_ROUNDRECT: {
        // The corner's height and width come before the box, which therefore starts at word 2.
        const double height = p(r, 0), width = p(r, 1);
        const rect box = brtl(r, 2);
        if (r.ok()) c_.round_rect(box, width, height);
        break;
    }
    case wmf::META_ARC:
    case wmf::META_PIE:
    case wmf::META_CHORD: {
        // The end point comes first (words 0 and 1), then the start (2 and 3), then the box (4 to
        // 7), so the reversed order holds for the points as well as for their coordinates.
        const point end = yx(r, 0), start = yx(r, 2);
        const rect box = brtl(r, 4);
        if (!r.ok()) break;
        using figure = metafile_canvas::arc_figure;
        c_.elliptic_figure(box, start, end,
                           function == static_cast<std::uint16_t>(wmf::META_ARC)   ? figure::arc
                           : function == static_cast<std::uint16_t>(wmf::META_PIE) ? figure::pie
                                                                                   : figure::chord);
        break;
    }
    case wmf::META_SETPIXEL: {
        // The colour takes two words, which puts the point at word 2.
        const colour_ref colour = p32(r, 0);
        const point at = yx(r, 2);
        if (r.ok()) c_.set_pixel(at, colour);
        break;
    }
    case wmf::META_SAVEDC: c_.save(); break;
    case wmf::META_RESTOREDC: c_.restore(p(r, 0)); break;
    case wmf::META_INTERSECTCLIPRECT:
    case wmf::META_EXCLUDECLIPRECT: {
        const rect box = brtl(r, 0);
        if (!r.ok()) break;
        if (function == static_cast<std::uint16_t>(wmf::META_INTERSECTCLIPRECT)) c_.intersect_clip_rect(box);
        else c_.exclude_clip_rect(box);
        break;
    }
    case wmf::META_OFFSETCLIPRGN: c_.offset_clip(yx(r, 0)); break;
    case wmf::META_SELECTOBJECT: return select_object(pu(r, 0)) || !r.ok();
    case wmf::META_DELETEOBJECT:
        // The index is used only when it was really there: a missing one reads as 0 and would
        // delete the first object.
        if (const std::uint16_t index = pu(r, 0); r.ok()) delete_object(index);
        break;
    case wmf::META_CREATEPENINDIRECT: {
        pen_spec pen;
        pen.style = pu(r, 0);
        pen.width = p(r, 1);
        // Word 2, the y of the pen's width, is passed over. The mask drops the colour's top byte
        // and keeps the three colour bytes.
        pen.colour = p32(r, 3) & 0xFFFFFF;
        // A failed pen still adds an empty object, as the other creating records do when they
        // fail. Without it the next object would take this place, and later select and delete
        // records would reach the wrong ones.
        add_object(r.ok() ? windows_object(pen) : windows_object());
        break;
    }
    case wmf::META_CREATEBRUSHINDIRECT: {
        brush_spec brush;
        brush.style = pu(r, 0);
        brush.colour = p32(r, 1) & 0xFFFFFF;
        brush.hatch = pu(r, 3);
        // A pattern style without its picture paints nothing; the platform takes it as a solid brush.
        if (brush.is_pattern()) brush.style = brush_style::solid;
        add_object(r.ok() ? windows_object(brush) : windows_object());
        break;
    }
    case wmf::META_CREATEFONTINDIRECT: {
        font_spec font;
        font.height = p(r, 0);
        font.width = p(r, 1);
        font.escapement = p(r, 2);
        // Word 3, the orientation, is passed over.
        font.weight = p(r, 4);
        font.italic = r.u8(16) != 0;
        font.underline = r.u8(17) != 0;
        font.strike_out = r.u8(18) != 0;
        font.charset = r.u8(19);
        // The face name may be cut short by the record's end: a record of 34 bytes gives 10 bytes
        // of name. One under 24 bytes gives a length of 0 at an offset past its end, which marks
        // the view bad.
        const std::size_t face_bytes = std::min<std::size_t>(32, r.size() > 24 ? r.size() - 24 : 0);
        font.face = face_name_from_bytes(r.bytes(24, face_bytes));
        add_object(r.ok() ? windows_object(font) : windows_object());
        break;
    }
    case wmf::META_DIBCREATEPATTERNBRUSH: {
        const std::uint16_t style = pu(r, 0), usage = style == brush_style::pattern ? dib_rgb_colours : pu(r, 1);
        // The length is held at 0 for a record under 10 bytes instead of wrapping round, and the
        // offset past the end then marks the view bad.
        const std::span<const std::uint8_t> packed = r.bytes(10, r.size() - std::min<std::size_t>(10, r.size()));
        brush_spec brush;
        brush.style = brush_style::dib_pattern;
        std::shared_ptr<pattern_bitmap> pattern;
        if (r.ok() && usage == dib_rgb_colours) {
            pattern = packed_dib_pattern(packed);
        } else if (r.ok() && usage == dib_palette_colours) {
            // The palette's colours now, as the brush is made.
            const std::size_t info_size = packed_info_size(packed, 2);
            if (info_size != 0)
                if (std::optional<std::vector<std::uint8_t>> info = with_palette_colours(packed.first(info_size), palette()))
                    pattern = dib_pattern(*info, packed.subspan(info_size));
        }
        // The older pattern style takes a monochrome bitmap's colours from the text and background.
        brush.monochrome = style == brush_style::pattern && pattern && pattern->monochrome;
        brush.pattern = pattern;
        add_object(brush.pattern ? windows_object(brush) : windows_object());
        return brush.pattern != nullptr;
    }
    case wmf::META_CREATEPATTERNBRUSH: {
        // The old device-dependent bitmap: its header, four bytes that stood for a pointer, 18 reserved
        // bytes, then its rows.
        constexpr std::size_t header_at = 6, bits_at = header_at + 10 + 4 + 18;
        brush_spec brush;
        brush.style = brush_style::pattern;
        const std::span<const std::uint8_t> header = r.bytes(header_at, 10);
        std::shared_ptr<pattern_bitmap> pattern;
        // The rows start at byte 38. A record with a whole header that ends before that leaves the
        // pattern null but the view good, so it is counted as not drawn and not as malformed.
        if (r.ok() && bits_at <= r.size()) pattern = device_bitmap_pattern(header, r.bytes(bits_at, r.size() - bits_at));
        brush.monochrome = pattern && pattern->monochrome;
        brush.pattern = pattern;
        add_object(brush.pattern ? windows_object(brush) : windows_object());
        return brush.pattern != nullptr;
    }
    case wmf::META_CREATEREGION: {
        std::optional<region_spec> region = windows_region(r, 6);
        add_object(region ? windows_object(std::move(*region)) : windows_object());
        // Moving the region out leaves the optional engaged, so this still tells whether the
        // region was read.
        return region.has_value();
    }
    case wmf::META_FILLREGION:
    case wmf::META_FRAMEREGION:
    case wmf::META_INVERTREGION:
    case wmf::META_PAINTREGION:
    case wmf::META_SELECTCLIPREGION: return play_region(static_cast<wmf>(function), r);
    case wmf::META_FLOODFILL: {
        const colour_ref colour = p32(r, 0);
        const point start = yx(r, 2);
        if (r.ok()) c_.flood_fill(start, colour, metafile_canvas::flood_mode::border);
        break;
    }
    case wmf::META_EXTFLOODFILL: {
        // The mode comes first here, so colour and start stand one word later than in the plain
        // flood fill above.
        const std::uint16_t mode = pu(r, 0);
        const colour_ref colour = p32(r, 1);
        const point start = yx(r, 3);
        if (r.ok())
            c_.flood_fill(start, colour,
                          mode == flood_fill_surface ? metafile_canvas::flood_mode::surface : metafile_canvas::flood_mode::border);
        break;
    }
    case wmf::META_CREATEPALETTE:
    case wmf::META_SELECTPALETTE:
    case wmf::META_SETPALENTRIES:
    case wmf::META_RESIZEPALETTE:
    case wmf::META_ANIMATEPALETTE: return play_palette(static_cast<wmf>(function), r);
    // A picture of true colours has no system palette to realize into.
    case wmf::META_REALIZEPALETTE:
    case wmf::META_SETRELABS:
    case wmf::META_SETMAPPERFLAGS: break;
    case wmf::META_SETLAYOUT: c_.set_layout(pu(r, 0)); break;
    // A comment draws nothing; other escapes speak to a printer.
    case wmf::META_ESCAPE: return pu(r, 0) == escape_comment;
    case wmf::META_SETTEXTJUSTIFICATION: c_.set_text_justification(p(r, 1), p(r, 0)); break;
    case wmf::META_TEXTOUT:
    case wmf::META_EXTTEXTOUT: return play_text(static_cast<wmf>(function), r);
    case wmf::META_PATBLT:
    case wmf::META_BITBLT:
    case wmf::META_STRETCHBLT:
    case wmf::META_DIBBITBLT:
    case wmf::META_DIBSTRETCHBLT:
    case wmf::META_STRETCHDIB: return play_bitmap(static_cast<wmf>(function), r);
    case wmf::META_SETDIBTODEV: return set_bits_to_device(r);
    // Covers numbers that are not in the list as well as listed records that have no case here;
    // both are reported by name as skipped.
    default: return false;
    }
    return true;
}

// Plays both text records, which are laid out differently. The plain one has length, text, then y
// and x; the extended one has y, x, length, options, a rectangle if the options call for it, the
// text and perhaps the spacing.
bool windows_player::play_text(wmf function, record_view& r) {
    point at;
    std::int16_t length = 0;
    std::size_t string_at = 0;
    unsigned options = 0;
    std::optional<rect> box;
    if (function == wmf::META_TEXTOUT) {
        length = p(r, 0);
        string_at = 8;
        // The text is padded to an even number of bytes, and the position follows it. A length of
        // 5 takes 6 bytes, so y is at byte 14 and x at byte 16. A negative length counts as 0 here
        // and is refused below.
        const std::size_t after = string_at + ((static_cast<std::size_t>(std::max<std::int16_t>(length, 0)) + 1) & ~std::size_t{1});
        at = {static_cast<double>(r.i16(after + 2)), static_cast<double>(r.i16(after))};
    } else {
        at = yx(r, 0);
        length = p(r, 2);
        options = pu(r, 3);
        string_at = 14;
        if (options & (text_option::opaque | text_option::clipped)) {
            // This rectangle is stored left, top, right, bottom, unlike the reversed ones that
            // brtl reads. Its four words move the text from byte 14 to byte 22.
            box = rect{static_cast<double>(p(r, 4)), static_cast<double>(p(r, 5)), static_cast<double>(p(r, 6)),
                       static_cast<double>(p(r, 7))};
            string_at = 22;
        }
    }
    if (length < 0) r.fail();
    // Glyph numbers in a Windows metafile's bytes name no face's glyphs that could be told for sure.
    if (options & text_option::glyph_index) return false;
    const std::span<const std::uint8_t> bytes = r.bytes(string_at, static_cast<std::size_t>(std::max<std::int16_t>(length, 0)));
    // From here on the length is known not to be negative, which the conversions below depend on.
    if (!r.ok()) return false;
    std::vector<double> spacing;
    // The spacing follows the padded text. With a rectangle and a length of 3, the text is at byte
    // 22 and the spacing at 26, and it is read if the record has at least 32 bytes.
    const std::size_t dx_at = string_at + ((static_cast<std::size_t>(length) + 1) & ~std::size_t{1});
    // The spacing is optional: present when the record has room for it.
    if (function == wmf::META_EXTTEXTOUT && dx_at <= r.size() && (r.size() - dx_at) / 2 >= static_cast<std::size_t>(length))
        for (std::int16_t i = 0; i < length; ++i) spacing.push_back(r.i16(dx_at + 2 * static_cast<std::size_t>(i)));
    // The bytes are decoded by the character set of the canvas's font at this moment, so the
    // record that selects the font must have been played before.
    c_.text_out(at, decode_charset_text(bytes, c_.font().charset), options, box, spacing);
    return true;
}

// Reads the two rectangles according to the record's layout, then finds the picture: none, an old
// device-dependent bitmap, or a packed device-independent one. Whichever it is, the canvas
// combines it with the destination by the raster operation.
bool windows_player::play_bitmap(wmf function, record_view& r) {
    const std::uint32_t raster = p32(r, 0);
    const std::size_t words = r.size() / 2;
    // The function's high byte is the number of parameter words in the form without a bitmap, and
    // 3 more are the size and the function. A bit block transfer without a bitmap has 9 parameter
    // words, so 12 in all.
    const bool without_bitmap = words == (static_cast<std::size_t>(function) >> 8) + 3;
    rect destination, source;
    std::size_t dib_at = 0;
    bool rows_from_bottom = false;
    std::uint16_t usage = dib_rgb_colours;
    switch (function) {
    case wmf::META_PATBLT: {
        const double h = p(r, 2), w = p(r, 3), y = p(r, 4), x = p(r, 5);
        destination = {x, y, x + w, y + h};
        // There is no source to read, so the raster operation gets no picture and an empty source
        // rectangle.
        if (r.ok()) c_.blit(destination, nullptr, {}, raster);
        return r.ok();
    }
    case wmf::META_BITBLT:
    case wmf::META_DIBBITBLT: {
        // The form without a bitmap has one unused word before the destination's height, so the
        // parameters from there on stand one word later.
        const std::size_t skip = without_bitmap ? 1 : 0;
        const double ys = p(r, 2), xs = p(r, 3), h = p(r, 4 + skip), w = p(r, 5 + skip), y = p(r, 6 + skip), x = p(r, 7 + skip);
        destination = {x, y, x + w, y + h};
        source = {xs, ys, xs + w, ys + h};
        // Eight parameter words after the 6 bytes of size and function: 6 + 16 = 22. The stretched
        // form has two more for the source's own size, hence 26 there.
        dib_at = 22;
        break;
    }
    case wmf::META_STRETCHBLT:
    case wmf::META_DIBSTRETCHBLT: {
        const std::size_t skip = without_bitmap ? 1 : 0;
        const double sh = p(r, 2), sw = p(r, 3), ys = p(r, 4), xs = p(r, 5);
        const double h = p(r, 6 + skip), w = p(r, 7 + skip), y = p(r, 8 + skip), x = p(r, 9 + skip);
        destination = {x, y, x + w, y + h};
        source = {xs, ys, xs + sw, ys + sh};
        dib_at = 26;
        break;
    }
    default: {  // the stretched device-independent bitmap, its rows counted from the bottom
        // The usage word follows the raster operation here, which moves the rest by one: eleven
        // parameter words put the bitmap at 6 + 22 = 28.
        usage = pu(r, 2);
        const double sh = p(r, 3), sw = p(r, 4), ys = p(r, 5), xs = p(r, 6);
        const double h = p(r, 7), w = p(r, 8), y = p(r, 9), x = p(r, 10);
        destination = {x, y, x + w, y + h};
        source = {xs, ys, xs + sw, ys + sh};
        dib_at = 28;
        rows_from_bottom = true;
        break;
    }
    }
    if (!r.ok()) return false;
    if (function != wmf::META_STRETCHDIB && without_bitmap) {
        c_.blit(destination, nullptr, {}, raster);
        return true;
    }
    if (function == wmf::META_BITBLT || function == wmf::META_STRETCHBLT) {
        // An old device-dependent bitmap: a monochrome one takes the text colour for its 0 bits and the
        // background colour for its 1 bits.
        const std::span<const std::uint8_t> header = r.bytes(dib_at, 10);
        // Tested before the next line subtracts: with fewer than dib_at + 10 bytes in the record,
        // the number of bytes left would wrap round.
        if (!r.ok()) return false;
        std::optional<img::pixel_image> picture = decode_device_bitmap(header, r.bytes(dib_at + 10, r.size() - dib_at - 10));
        if (!picture) return false;
        if (picture->bits_per_pixel() == 1) {
            picture->palette()[0] = img::rgb_from_colorref(c_.text_colour());
            picture->palette()[1] = img::rgb_from_colorref(c_.background_colour());
        }
        c_.blit(destination, &*picture, source, raster);
        return true;
    }
    const std::span<const std::uint8_t> dib = r.bytes(dib_at, r.size() - std::min(dib_at, r.size()));
    // The size comes from the header before anything is decoded, because the size needed on the
    // picture depends on it, and so does the scaling of the source rectangle after a reduced
    // decode.
    const std::optional<img::image_size> full = bitmap_header_size(dib);
    if (!full) return false;
    // A bitmap far larger than its place on the picture is read reduced where its format allows.
    const metafile_canvas::pixel_size needed = c_.picture_size_needed(destination, source, full->width, full->height);
    std::optional<img::pixel_image> picture = packed_bitmap(r, dib_at, usage, needed);
    if (!picture) return false;
    if (rows_from_bottom && is_bottom_up(dib)) {
        // The height is taken first, as top changes before bottom is set from it. In a bitmap of
        // 100 rows, a source from 10 to 40 counted from the bottom becomes 60 to 90 from the top.
        const double h = source.bottom - source.top;
        source.top = full->height - source.top - h;
        source.bottom = source.top + h;
    }
    // The source is in the bitmap's full size up to here. It is converted last, because the row
    // flip above needs full-size rows while the picture may have been decoded smaller.
    c_.blit(destination, &*picture, scaled_source(source, *full, *picture), raster);
    return true;
}

// The region records name a region of the table (and a brush, and a frame's height and width); a clip
// region of none is the region 0 names when that is no region: clipping ends.
bool windows_player::play_region(wmf function, record_view& r) {
    const std::uint16_t index = pu(r, 0);
    const region_spec* region = object_at<region_spec>(index);
    // A missing index reads as 0, which would end the clipping below or name the table's first
    // object, so the view is tested before the index is acted on.
    if (!r.ok()) return false;
    if (function == wmf::META_SELECTCLIPREGION) {
        if (region) c_.select_clip_boxes(region->boxes, region_mode::copy);
        else if (index == 0) c_.reset_clip();
        return region || index == 0;
    }
    if (!region) return false;
    switch (function) {
    case wmf::META_INVERTREGION: c_.invert_region(region->boxes); return true;
    // Painting takes the brush now selected on the canvas, while filling and framing name theirs
    // in word 1.
    case wmf::META_PAINTREGION: c_.fill_region(region->boxes, c_.brush()); return true;
    default: break;
    }
    const brush_spec* brush = object_at<brush_spec>(pu(r, 1));
    if (!brush || !r.ok()) return false;
    if (function == wmf::META_FILLREGION) {
        c_.fill_region(region->boxes, *brush);
        return true;
    }
    const double height = p(r, 2), width = p(r, 3);
    if (r.ok()) c_.frame_region(region->boxes, *brush, width, height);
    return true;
}

std::optional<img::pixel_image> windows_player::packed_bitmap(record_view& r, std::size_t at, std::uint16_t usage,
                                                              const metafile_canvas::pixel_size& needed) {
    const std::span<const std::uint8_t> packed = r.bytes(at, r.size() - std::min(at, r.size()));
    if (!r.ok()) return std::nullopt;
    // Ties the decoding to the playback's budget and to the size needed, so a large bitmap cannot
    // cost more than the playback allows.
    const bitmap_limits limits{&c_.budget(), needed.width, needed.height};
    if (usage == dib_rgb_colours) return decode_packed_bitmap(packed, limits);
    if (usage != dib_palette_colours) return std::nullopt;
    // With palette usage the table's entries are 2-byte indexes. They are replaced by the selected
    // palette's colours in a copy of the header, so header and bits are no longer one run and go
    // to the decoder apart.
    const std::size_t info_size = packed_info_size(packed, 2);
    if (info_size == 0) return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> info = with_palette_colours(packed.first(info_size), palette());
    if (!info) return std::nullopt;
    return decode_record_bitmap(*info, packed.subspan(info_size), limits);
}

// The bits set to the device: a band of scan lines of the bitmap, copied at their own pixel size.
bool windows_player::set_bits_to_device(record_view& r) {
    const std::uint16_t usage = pu(r, 0), scans = pu(r, 1), first_scan = pu(r, 2);
    // Nine parameter words end at byte 24, where the bitmap starts. The destination is just a
    // point, as w and h measure the source and the device shows its pixels at their own size.
    const double ys = p(r, 3), xs = p(r, 4), h = p(r, 5), w = p(r, 6), y = p(r, 7), x = p(r, 8);
    constexpr std::size_t dib_at = 24;
    const std::span<const std::uint8_t> packed = r.bytes(dib_at, r.size() - std::min(dib_at, r.size()));
    if (!r.ok()) return false;
    std::size_t info_size = packed_info_size(packed, usage == dib_palette_colours ? 2 : 4);
    // The entry size above takes any usage but palette indexes as 4-byte colours, so usages other
    // than the two known ones are refused here.
    if (info_size == 0 || (usage != dib_rgb_colours && usage != dib_palette_colours)) return false;
    std::optional<std::vector<std::uint8_t>> info =
        usage == dib_palette_colours ? with_palette_colours(packed.first(info_size), palette())
                                     : std::vector<std::uint8_t>(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(info_size));
    if (!info) return false;
    // The source's y stays as the record counts it, since decode_scan_band takes it the same way
    // as the first row of the band.
    const rect source{xs, ys, xs + w, ys + h};
    const std::optional<scan_band> band =
        decode_scan_band(*info, packed.subspan(info_size), first_scan, scans, source, scan_band_limits(c_, {x, y}, source, *info));
    if (!band) return false;
    draw_scan_band(c_, *band, {x, y});
    return true;
}

// Plays the records that make, select or change a palette. Changes are made in place to the
// palette in the table, so drawing that follows sees the new colours.
bool windows_player::play_palette(wmf function, record_view& r) {
    // A palette: its first entry's number, its count, then its entries.
    logical_palette* selected = nullptr;
    // Null when nothing is selected or the place no longer holds a palette. Adding an object may
    // move the table, so the pointer must not be used after add_object.
    if (palette_index_ < objects_.size() && objects_[palette_index_])
        selected = std::get_if<logical_palette>(&*objects_[palette_index_]);
    switch (function) {
    case wmf::META_CREATEPALETTE: {
        logical_palette colours = palette_entries(r, 10, pu(r, 1));
        add_object(r.ok() ? windows_object(std::move(colours)) : windows_object());
        return r.ok();
    }
    case wmf::META_SELECTPALETTE: {
        const std::uint16_t index = pu(r, 0);
        // The selection changes only when the index names a palette; otherwise the earlier one
        // stays in force.
        if (!r.ok() || index >= objects_.size() || !objects_[index] || !std::holds_alternative<logical_palette>(*objects_[index]))
            return false;
        palette_index_ = index;
        return true;
    }
    case wmf::META_RESIZEPALETTE:
        if (!selected || !r.ok()) return false;
        selected->resize(std::min<std::size_t>(pu(r, 0), 1024));
        return true;
    default: {  // new colours for a run of the selected palette's entries
        const std::uint16_t start = pu(r, 0);
        const logical_palette colours = palette_entries(r, 10, pu(r, 1));
        if (!selected || !r.ok()) return false;
        // Entries past the palette's end are dropped and do not make it grow: 10 colours from
        // entry 250 of a palette of 256 set entries 250 to 255.
        for (std::size_t i = 0; i < colours.size() && start + i < selected->size(); ++i) (*selected)[start + i] = colours[i];
        return true;
    }
    }
}

}  // namespace

void play_windows_records(std::span<const std::uint8_t> data, std::size_t first_record, metafile_canvas& canvas,
                          play_report& report) {
    // A new player is made for each call, so every walk begins with an empty object table and the
    // default palette.
    windows_player(canvas, report).play(data, first_record);
}

}  // namespace zln::gfx::metafile
