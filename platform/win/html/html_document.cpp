// Reading HTML with libxml2 into our own tree, and writing the tree back as markup.
#include "platform/win/html/html_document.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>

#include "platform/text/utf8.h"

namespace zln::win::html {
namespace {

// Deeper markup is flattened onto this level, so every walk over the tree stays shallow.
constexpr int max_depth = 200;

// Names in these lists must be lower case: is_listed compares exactly, and copy_node lowers what
// the parser gives. For a void element write_node stops after the start tag, so children put under
// one are not written.
const char* const void_elements[] = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                                     "meta", "param", "source", "track", "wbr", "basefont", "frame", "isindex"};
const char* const block_elements[] = {"address", "blockquote", "body", "center", "dd", "div", "dl", "dt",
                                      "fieldset", "form", "h1", "h2", "h3", "h4", "h5", "h6", "hr", "html",
                                      "li", "ol", "p", "pre", "table", "tr", "td", "th", "ul", "caption",
                                      "thead", "tbody", "tfoot", "section", "article", "header", "footer",
                                      "nav", "main", "aside", "figure", "figcaption"};
// text_collector skips these with all they contain, which is why title() reads the title element
// itself.
const char* const hidden_elements[] = {"head", "script", "style", "title", "meta", "link", "noscript",
                                       "template", "base", "object", "iframe", "frameset", "frame"};

template <size_t N>
bool is_listed(const char* const (&list)[N], std::string_view name) {
    return std::any_of(std::begin(list), std::end(list), [&](const char* n) { return name == n; });
}

// The next character of UTF-8 text; a broken sequence gives U+FFFD and moves one byte on.
char32_t next_utf8(std::string_view s, size_t& at) {
    auto b = static_cast<unsigned char>(s[at]);
    if (b < 0x80) return ++at, b;
    // The lead byte's top bits give the number of continuation bytes, or -1 when it cannot start a
    // sequence. For C3 A9, C3 >> 5 is 6, so one byte follows; the bits kept are 3, and (3 << 6) |
    // 0x29 gives E9, the letter é.
    int extra = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || at + size_t(extra) >= s.size()) return ++at, 0xFFFD;
    char32_t c = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int i = 1; i <= extra; ++i) {
        auto n = static_cast<unsigned char>(s[at + size_t(i)]);
        // Only the lead byte is skipped, so the byte that broke the sequence is read again as a
        // possible start of its own.
        if ((n & 0xC0) != 0x80) return ++at, 0xFFFD;
        c = (c << 6) | (n & 0x3F);
    }
    at += size_t(extra) + 1;
    return c;
}

// The single-byte code of a character, or -1.
int single_byte_of(char32_t c) { return zln::platform::windows_1252_byte(c); }

// UTF-8 and the single-byte texts (Windows-1252) of the stored documents; characters outside the code
// page become "&#N;" when as_references is set, else '?'.
std::string utf8_from_single_byte(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char b : text) zln::platform::append_utf8_character(out, zln::platform::windows_1252_character(b));
    return out;
}

std::string single_byte_from_utf8(std::string_view utf8, bool as_references) {
    std::string out;
    out.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size()) {
        char32_t c = next_utf8(utf8, at);
        int b = single_byte_of(c);
        if (b >= 0) out += char(b);
        else if (as_references) out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
        else out += '?';
    }
    return out;
}

std::string xml_text(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

void copy_children(const xmlNode* from, html_node& to, int depth);

// Nodes go under the given parent down to level 200. The child of a level-200 element arrives with
// depth 201 and goes to that element's parent instead, as a sibling at level 200; its own children
// arrive with depth 202 and are sent up one again, so the tree gets no deeper.
void copy_node(const xmlNode* n, html_node& to, int depth) {
    html_node& target = depth > max_depth && to.parent ? *to.parent : to;
    switch (n->type) {
    case XML_ELEMENT_NODE: {
        auto e = make_element(lower(xml_text(n->name)));
        for (const xmlAttr* a = n->properties; a; a = a->next) {
            std::string value;
            // libxml2 keeps a value as a list of child nodes, so the pieces are joined; an
            // attribute written without a value gets an empty string.
            for (const xmlNode* t = a->children; t; t = t->next) value += xml_text(t->content);
            e->attributes.emplace_back(lower(xml_text(a->name)), std::move(value));
        }
        html_node* made = target.append(std::move(e));
        copy_children(n, *made, depth + 1);
        break;
    }
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        // Text that follows text under the same target joins it, so flattening, a CDATA section or
        // a skipped node between two runs leaves no neighbouring text nodes.
        if (!target.children.empty() && target.children.back()->kind == node_kind::text)
            target.children.back()->text += xml_text(n->content);
        else
            target.append(make_text(xml_text(n->content)));
        break;
    case XML_COMMENT_NODE: {
        auto c = std::make_unique<html_node>();
        c->kind = node_kind::comment;
        c->text = xml_text(n->content);
        target.append(std::move(c));
        break;
    }
    default: break;  // processing instructions, the document type (kept apart), entity nodes
    }
}

void copy_children(const xmlNode* from, html_node& to, int depth) {
    for (const xmlNode* n = from->children; n; n = n->next) copy_node(n, to, depth);
}

// HTML parsers decode no character references inside these, so write_node puts their text out
// unescaped, with '?' for characters outside the code page.
bool is_raw_text(std::string_view name) { return name == "script" || name == "style"; }

// In an attribute the quote must be escaped because write_node wraps values in double quotes; in
// text the angle brackets must be. Each continue moves the loop to the next character, past the
// single-byte output below.
void write_escaped(std::string& out, std::string_view utf8, bool in_attribute) {
    size_t at = 0;
    while (at < utf8.size()) {
        char32_t c = next_utf8(utf8, at);
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += in_attribute ? "<" : "&lt;"; continue;
        case '>': out += in_attribute ? ">" : "&gt;"; continue;
        case '"': out += in_attribute ? "&quot;" : "\""; continue;
        case 0xA0: out += "&nbsp;"; continue;
        default: break;
        }
        int b = single_byte_of(c);
        if (b >= 0) out += char(b);
        else out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
    }
}

void write_node(std::string& out, const html_node& n) {
    if (n.kind == node_kind::text) {
        if (n.parent && is_raw_text(n.parent->name)) out += single_byte_from_utf8(n.text, false);
        else write_escaped(out, n.text, false);
        return;
    }
    if (n.kind == node_kind::comment) {
        out += "<!--" + single_byte_from_utf8(n.text, true) + "-->";
        return;
    }
    out += "<" + n.name;
    for (const auto& [name, value] : n.attributes) {
        out += " " + name;
        // The tree does not tell an empty value from a missing one; both come out as the bare
        // name.
        if (value.empty()) continue;
        out += "=\"";
        write_escaped(out, value, true);
        out += "\"";
    }
    out += ">";
    if (is_void_element(n.name)) return;
    for (const auto& c : n.children) write_node(out, *c);
    out += "</" + n.name + ">";
}

const html_node* find_element(const html_node& n, std::string_view name) {
    if (n.kind == node_kind::element && n.name == name) return &n;
    for (const auto& c : n.children)
        if (const html_node* f = find_element(*c, name)) return f;
    return nullptr;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Text as a reader sees it: white space collapsed, blocks on lines of their own.
class text_collector {
public:
    void add(const html_node& n) {
        if (n.kind == node_kind::text) {
            for (char c : n.text) {
                if (is_space(c)) {
                    // White space is only remembered here and written when a visible character
                    // follows, so it vanishes at both ends of a line. The flag lives across nodes:
                    // "one " followed by a bold "two" gives "one two".
                    pending_space_ = !line_.empty();
                    continue;
                }
                if (pending_space_) line_ += ' ';
                pending_space_ = false;
                line_ += c;
            }
            return;
        }
        if (n.kind != node_kind::element || is_hidden_element(n.name)) return;
        if (n.name == "br") {
            end_line(true);
            return;
        }
        bool block = is_block_element(n.name);
        // Nested blocks add no blank lines, since an unforced end with nothing collected does
        // nothing: a div holding a paragraph "a", followed by "b", gives two lines.
        if (block) end_line(false);
        for (const auto& c : n.children) add(*c);
        if (block) end_line(false);
    }
    std::string finish() {
        // Takes in the last unfinished line. Empty lines left at the end by br are then dropped,
        // so "a" and two br elements give just "a".
        end_line(false);
        while (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
        std::string out;
        for (size_t i = 0; i < lines_.size(); ++i) out += (i ? "\r\n" : "") + lines_[i];
        return out;
    }

private:
    void end_line(bool forced) {
        if (forced || !line_.empty()) lines_.push_back(line_);
        line_.clear();
        pending_space_ = false;
    }
    std::vector<std::string> lines_;
    std::string line_;
    bool pending_space_ = false;
};

// Stops at an a element with href, so a link nested in another is not listed by itself; an a
// element without href is searched like other elements.
void collect_links(const html_node& n, std::vector<html_link>& out) {
    if (n.kind != node_kind::element) return;
    if (n.name == "a" && n.has_attribute("href")) {
        text_collector t;
        for (const auto& c : n.children) t.add(*c);
        out.push_back({t.finish(), n.attribute("href")});
        return;
    }
    for (const auto& c : n.children) collect_links(*c, out);
}

}  // namespace

// The first attribute of that name wins. An empty answer can also mean an empty value;
// has_attribute tells the two apart.
std::string html_node::attribute(std::string_view attribute_name) const {
    for (const auto& [name, value] : attributes)
        if (name == attribute_name) return value;
    return {};
}

bool html_node::has_attribute(std::string_view attribute_name) const {
    return std::any_of(attributes.begin(), attributes.end(), [&](const auto& a) { return a.first == attribute_name; });
}

size_t html_node::index_in_parent() const {
    if (!parent) return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return i;
    return 0;
}

html_node* html_node::append(std::unique_ptr<html_node> child) { return insert(children.size(), std::move(child)); }

// The tree owns the child from here on, and a position past the end appends. The returned pointer
// stays good while siblings come and go, because the vector holds pointers and the node itself
// does not move.
html_node* html_node::insert(size_t at, std::unique_ptr<html_node> child) {
    child->parent = this;
    at = std::min(at, children.size());
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), std::move(child));
    return children[at].get();
}

// The caller owns the node taken out; a position out of range throws std::out_of_range from at().
std::unique_ptr<html_node> html_node::remove_child(size_t at) {
    std::unique_ptr<html_node> taken = std::move(children.at(at));
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(at));
    taken->parent = nullptr;
    return taken;
}

std::unique_ptr<html_node> make_element(std::string name) {
    auto n = std::make_unique<html_node>();
    n->kind = node_kind::element;
    n->name = std::move(name);
    return n;
}

std::unique_ptr<html_node> make_text(std::string utf8) {
    auto n = std::make_unique<html_node>();
    n->kind = node_kind::text;
    n->text = std::move(utf8);
    return n;
}

// The nameless root is in none of the element lists and markup() writes only its children, so it
// leaves no trace in the output.
html_document::html_document() : root_(make_element("")) {}

html_document html_document::parse(std::string_view bytes, source_encoding encoding) {
    html_document doc;
    std::string input;
    const char* encoding_name = nullptr;
    int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    bool has_mark = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (encoding == source_encoding::ansi) {
        input = zln::platform::lenient_utf8(has_mark ? bytes.substr(3) : bytes);
        encoding_name = "UTF-8";
        // The input is UTF-8 by now, whatever charset the page declares; without this option a
        // declaration could make the parser decode it again.
        options |= HTML_PARSE_IGNORE_ENC;
    } else {
        input.assign(bytes);
        // With a mark, or the word charset anywhere in the bytes, libxml2 gets them unchanged and
        // works out the encoding itself. Otherwise they are turned into UTF-8 first and named so.
        if (!has_mark && input.find("charset") == std::string::npos) {
            input = utf8_from_single_byte(bytes);
            encoding_name = "UTF-8";
        }
    }
    if (input.empty()) return doc;
    int size = static_cast<int>(std::min<size_t>(input.size(), INT_MAX));
    htmlDocPtr parsed = htmlReadMemory(input.data(), size, nullptr, encoding_name, options);
    if (!parsed) return doc;
    for (const xmlNode* n = parsed->children; n; n = n->next) copy_node(n, *doc.root_, 1);
    xmlFreeDoc(parsed);
    return doc;
}

html_node& html_document::body() {
    html_node* html = nullptr;
    for (auto& c : root_->children)
        if (c->kind == node_kind::element && c->name == "html") html = c.get();
    if (!html) {
        // Top-level nodes the parser left outside an html element go into the new body.
        auto made = make_element("html");
        // The raw pointer stays valid after made is moved into the root below, because the move
        // hands over ownership and leaves the node in place.
        html = made.get();
        auto body = make_element("body");
        while (!root_->children.empty()) body->append(root_->remove_child(0));
        html->append(std::move(body));
        root_->append(std::move(made));
    }
    for (auto& c : html->children)
        if (c->kind == node_kind::element && c->name == "body") return *c;
    return *html->append(make_element("body"));
}

// Changes nothing and searches the whole tree, while body() looks only at the direct children of
// the html element and may add nodes.
const html_node* html_document::find_body() const { return find_element(*root_, "body"); }

const html_node* html_document::find_first(std::string_view element_name) const {
    return find_element(*root_, element_name);
}

// What follows the mark is not UTF-8: é is saved as the single byte E9. Parsing as ansi drops the
// mark and reads such a byte back.
std::string html_document::save() const { return "\xEF\xBB\xBF" + markup(); }

std::string html_document::markup() const {
    std::string out;
    for (const auto& c : root_->children) write_node(out, *c);
    return out;
}

std::string html_document::text() const {
    text_collector t;
    t.add(*root_);
    return t.finish();
}

std::vector<html_link> html_document::links() const {
    std::vector<html_link> out;
    collect_links(*root_, out);
    return out;
}

// Text children are joined as they stand, without text_collector, so white space in the title is
// not collapsed.
std::string html_document::title() const {
    const html_node* t = find_element(*root_, "title");
    if (!t) return {};
    std::string s;
    for (const auto& c : t->children)
        if (c->kind == node_kind::text) s += c->text;
    return s;
}

bool is_void_element(std::string_view name) { return is_listed(void_elements, name); }
bool is_block_element(std::string_view name) { return is_listed(block_elements, name); }
bool is_hidden_element(std::string_view name) { return is_listed(hidden_elements, name); }

}  // namespace zln::win::html
