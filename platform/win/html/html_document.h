#pragma once
// The HTML document model behind the HTML edit control and the browser view: a small tree of elements,
// attributes, text and comments, read by libxml2's forgiving HTML parser and written back by our own
// writer as the platform's editing document saves: a byte-order mark, then the markup in single-byte
// text (Windows-1252), characters outside that code page as character references. Inside the tree, and
// in what the windows show and answer, texts are UTF-8, the window system's ANSI code page.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zln::win::html {

enum class node_kind { element, text, comment };

struct html_node {
    node_kind kind = node_kind::element;
    std::string name;  // lower-case element name
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // of text and comment nodes, UTF-8
    html_node* parent = nullptr;
    std::vector<std::unique_ptr<html_node>> children;

    // The attribute's value, or "" when the element has none.
    std::string attribute(std::string_view attribute_name) const;
    bool has_attribute(std::string_view attribute_name) const;
    size_t index_in_parent() const;
    html_node* append(std::unique_ptr<html_node> child);
    html_node* insert(size_t at, std::unique_ptr<html_node> child);
    std::unique_ptr<html_node> remove_child(size_t at);
};

std::unique_ptr<html_node> make_element(std::string name);
std::unique_ptr<html_node> make_text(std::string utf8);

struct html_link {
    std::string text;  // the link's visible text, UTF-8
    std::string href;  // as written, UTF-8
};

// Where the bytes come from decides how they are decoded.
enum class source_encoding {
    ansi,    // the system's texts, in the ANSI code page: UTF-8, a byte that is not UTF-8 read as
             // Windows-1252 (so the single-byte save stream reads back too); a leading byte-order mark
             // is skipped
    detect,  // pages: a byte-order mark or the page's own charset declaration, else Windows-1252
};

class html_document {
public:
    html_document();
    // Parses any bytes; never fails: broken markup is repaired as a browser would.
    static html_document parse(std::string_view bytes, source_encoding encoding = source_encoding::ansi);

    bool is_empty() const { return root_->children.empty(); }
    html_node& root() { return *root_; }
    const html_node& root() const { return *root_; }
    // The body element, made (with its html element) when asked for and missing.
    html_node& body();
    const html_node* find_body() const;
    const html_node* find_first(std::string_view element_name) const;

    // The save stream: a UTF-8 byte-order mark, then the markup in single-byte text.
    std::string save() const;
    // The markup alone.
    std::string markup() const;
    // The text a reader sees, blocks separated by line ends; UTF-8, as the window system's texts.
    std::string text() const;
    std::vector<html_link> links() const;
    std::string title() const;

private:
    std::unique_ptr<html_node> root_;  // a nameless element holding the top-level nodes
};

// Elements that never have content and are written without an end tag.
bool is_void_element(std::string_view name);
// Elements that start a block of their own in the layout.
bool is_block_element(std::string_view name);
// Elements whose content is never shown (head, script, style, title ...).
bool is_hidden_element(std::string_view name);

}  // namespace zln::win::html
