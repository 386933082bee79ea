// Typing into an HTML document: text at a caret, paragraphs split and joined.
#include "platform/win/html/html_editing.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "platform/text/utf8.h"

namespace zln::win::html {
namespace {

// Blocks that Enter splits and Backspace joins; other blocks (cells, lists, the body) only hold them.
bool is_paragraph_block(const html_node& n) {
    static const char* const names[] = {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "pre",
                                        "address", "dd", "dt", "center"};
    for (const char* name : names)
        if (n.name == name) return true;
    return false;
}

// The digit test keeps out other two-letter names starting with h: "hr" fails because 'r' is not
// between '1' and '6'.
bool is_heading(const html_node& n) { return n.name.size() == 2 && n.name[0] == 'h' && n.name[1] >= '1' && n.name[1] <= '6'; }

// The walk starts at the node itself and goes up to the root, so a text counts as hidden however
// deep it lies under a hidden element.
bool is_hidden(const html_node& n) {
    for (const html_node* p = &n; p; p = p->parent)
        if (p->kind == node_kind::element && is_hidden_element(p->name)) return true;
    return false;
}

// Just the ASCII blanks are tested, so a no-break space, whose UTF-8 bytes are outside that list,
// makes a text visible.
bool has_visible_text(const std::string& s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') return true;
    return false;
}

// Visits depth first with children in their stored order, which is document order. The visitor
// must not add or remove nodes, because the loops over the children are still running while it is
// called.
void each_text(html_node& n, const std::function<void(html_node&)>& visit) {
    if (n.kind == node_kind::text) {
        if (!is_hidden(n)) visit(n);
        return;
    }
    for (auto& c : n.children) each_text(*c, visit);
}

// Starts above the node and stops at the nearest match, so a text in a p inside an li belongs to
// the p. The result is null for a text with no such block around it, for instance one directly in
// a table cell.
html_node* paragraph_of(html_node* n) {
    for (html_node* p = n->parent; p; p = p->parent)
        if (p->kind == node_kind::element && is_paragraph_block(*p)) return p;
    return nullptr;
}

// A node counts as inside itself, which the callers use to rule out equal and nested blocks with
// one test.
bool is_inside(const html_node* n, const html_node* ancestor) {
    for (; n; n = n->parent)
        if (n == ancestor) return true;
    return false;
}

// Puts the inline run around the caret's text (text and inline elements, up to the neighbouring
// blocks) into a new paragraph, so that a text directly in the body or a cell can be split.
html_node* wrap_in_paragraph(html_node* text) {
    // Climbs to the outermost inline ancestor, so that a text in a b standing directly in a cell
    // takes the whole b along instead of being torn out of it.
    html_node* top = text;
    while (top->parent && top->parent->parent && !(top->parent->kind == node_kind::element &&
                                                   is_block_element(top->parent->name)))
        top = top->parent;
    html_node* container = top->parent;
    auto is_inline = [](const html_node& n) { return n.kind != node_kind::element || !is_block_element(n.name); };
    // The run grows both ways until a block element or the end of the container. Nodes that are
    // not elements count as inline here and move too.
    size_t first = top->index_in_parent(), last = first;
    while (first > 0 && is_inline(*container->children[first - 1])) --first;
    while (last + 1 < container->children.size() && is_inline(*container->children[last + 1])) ++last;
    auto p = make_element("p");
    // Removing a child shifts the later ones down, so the next one to move is again at first. With
    // children table, text, b, p and the caret in the text, first is 1 and last is 2; two removals
    // at 1 leave table, p, and the new paragraph goes in between them.
    for (size_t i = first; i <= last; ++i) p->append(container->remove_child(first));
    return container->insert(first, std::move(p));
}

}  // namespace

caret_position caret_at_end(html_document& doc) {
    html_node& body = doc.body();
    html_node* last = nullptr;
    // Blank text such as the line breaks between tags is passed over, but a text with no bytes
    // counts, since that is what an empty paragraph made for typing holds.
    each_text(body, [&](html_node& t) {
        if (has_visible_text(t.text) || t.text.empty()) last = &t;
    });
    if (last) return {last, last->text.size()};
    // The document itself changes here: the caret needs a text node to stand in, so asking for the
    // end of a body without usable text gives it one.
    html_node* p = body.append(make_element("p"));
    html_node* t = p->append(make_text(""));
    return {t, 0};
}

void insert_text(caret_position& caret, std::string_view text) {
    if (!caret.node) return;
    // The conversion can change the number of bytes, so the caret below moves by the converted
    // length and not by that of the argument.
    std::string utf8 = zln::platform::lenient_utf8(text);
    // A caret kept from before an edit may lie past the end of a shortened text, and
    // std::string::insert throws on such a position.
    caret.offset = std::min(caret.offset, caret.node->text.size());
    caret.node->text.insert(caret.offset, utf8);
    caret.offset += utf8.size();
}

// Cuts the text at the caret, then climbs to the paragraph and cuts each inline ancestor on the
// way. With the caret between c and d in p(a, b(cd), e), the first paragraph keeps a and b(c), and
// the second gets b(d) and e.
void split_block(html_document& doc, caret_position& caret) {
    html_node* text = caret.node;
    if (!text) return;
    html_node* block = paragraph_of(text);
    if (!block) block = wrap_in_paragraph(text);
    size_t offset = std::min(caret.offset, text->text.size());
    auto right = make_text(text->text.substr(offset));
    // The plain pointer is taken before ownership moves into the new branch. The node itself stays
    // at its address, so the caret can be put in it at the end.
    html_node* right_text = right.get();
    text->text.resize(offset);
    std::unique_ptr<html_node> right_part = std::move(right);
    html_node* cur = text;
    while (cur->parent != block) {
        html_node* parent = cur->parent;
        auto clone = make_element(parent->name);
        // The copy carries the same attributes, so a link or a styled run goes on with the same
        // look and target in the second half.
        clone->attributes = parent->attributes;
        clone->append(std::move(right_part));
        size_t at = cur->index_in_parent();
        while (parent->children.size() > at + 1) clone->append(parent->remove_child(at + 1));
        right_part = std::move(clone);
        cur = parent;
    }
    // Enter in a heading continues with a plain p, which takes none of the heading's attributes.
    // Other blocks are repeated, so Enter in an li makes another li.
    auto second = make_element(is_heading(*block) ? "p" : block->name);
    if (!is_heading(*block)) second->attributes = block->attributes;
    second->append(std::move(right_part));
    size_t at = cur->index_in_parent();
    while (block->children.size() > at + 1) second->append(block->remove_child(at + 1));
    block->parent->insert(block->index_in_parent() + 1, std::move(second));
    caret = {right_text, 0};
    (void)doc;
}

void delete_backward(html_document& doc, caret_position& caret) {
    html_node* text = caret.node;
    if (!text) return;
    size_t offset = std::min(caret.offset, text->text.size());
    if (offset > 0) {
        // Steps back over continuation bytes (binary 10xxxxxx) to the lead byte. For a two-byte
        // character ending at offset 2, start goes from 1 to 0 and both bytes are erased.
        size_t start = offset - 1;
        while (start > 0 && (static_cast<unsigned char>(text->text[start]) & 0xC0) == 0x80) --start;
        text->text.erase(start, offset - start);
        caret.offset = start;
        return;
    }
    html_node* previous = nullptr;
    bool passed = false;
    // Keeps overwriting previous until the caret's own text comes by, which leaves the text just
    // before it in document order.
    each_text(doc.body(), [&](html_node& t) {
        if (&t == text) passed = true;
        if (!passed) previous = &t;
    });
    if (!previous) return;
    html_node* block = paragraph_of(text);
    html_node* before = paragraph_of(previous);
    if (block == before || !block) {
        // Inside one paragraph: the character before the caret lies in the previous text.
        caret = {previous, previous->text.size()};
        // The caret now stands at the end of the previous text. If that text is empty, the call
        // goes on further back until it finds a character or a paragraph boundary.
        delete_backward(doc, caret);
        return;
    }
    // When one paragraph contains the other, moving the children would put a block into its own
    // descendant, so nested paragraphs are left as they are.
    if (!before || is_inside(before, block) || is_inside(block, before)) return;
    caret = {previous, previous->text.size()};
    while (!block->children.empty()) before->append(block->remove_child(0));
    block->parent->remove_child(block->index_in_parent());
}

namespace {

// A node that is not in the list gives texts.size(), which the callers compare against before they
// use the index.
size_t index_of(const std::vector<html_node*>& texts, const html_node* node) {
    auto it = std::find(texts.begin(), texts.end(), node);
    return static_cast<size_t>(it - texts.begin());
}

size_t utf8_next(const std::string& s, size_t at) {
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
    return at;
}

size_t utf8_previous(const std::string& s, size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
    return at;
}

// The chain from a node up to (not including) an ancestor.
std::vector<html_node*> chain_below(html_node* n, const html_node* ancestor) {
    // The order is from the node upwards: front is the node itself and back is the child of the
    // ancestor. The range deletion relies on both ends.
    std::vector<html_node*> out;
    for (; n && n != ancestor; n = n->parent) out.push_back(n);
    return out;
}

}  // namespace

std::vector<html_node*> texts_in_order(html_document& doc) {
    std::vector<html_node*> texts;
    each_text(doc.body(), [&](html_node& t) { texts.push_back(&t); });
    return texts;
}

bool is_before(const std::vector<html_node*>& texts, const caret_position& a, const caret_position& b) {
    size_t ia = index_of(texts, a.node), ib = index_of(texts, b.node);
    return ia != ib ? ia < ib : a.offset < b.offset;
}

caret_position next_position(const std::vector<html_node*>& texts, caret_position at) {
    if (!at.node) return at;
    // A position inside the text moves by a whole character, so a caret that starts on a character
    // boundary stays on one.
    if (at.offset < at.node->text.size()) return {at.node, utf8_next(at.node->text, at.offset)};
    size_t i = index_of(texts, at.node);
    if (i + 1 >= texts.size()) return at;
    html_node* next = texts[i + 1];
    bool same_paragraph = paragraph_of(next) == paragraph_of(at.node);
    // In p(ab, b(cd)) the step from the end of ab lands at offset 1 of cd. An empty next text has
    // no character to skip, so there the caret stops at 0.
    return {next, same_paragraph ? utf8_next(next->text, 0) : 0};
}

caret_position previous_position(const std::vector<html_node*>& texts, caret_position at) {
    if (!at.node) return at;
    if (at.offset > 0) return {at.node, utf8_previous(at.node->text, std::min(at.offset, at.node->text.size()))};
    size_t i = index_of(texts, at.node);
    // Covers the first text as well as a node missing from the list, whose index equals the size.
    if (i == 0 || i >= texts.size()) return at;
    html_node* previous = texts[i - 1];
    bool same_paragraph = paragraph_of(previous) == paragraph_of(at.node);
    size_t end = previous->text.size();
    // The mirror of the step forward: from the start of cd in p(ab, b(cd)) the caret goes to
    // offset 1 of ab, but to the very end of a text in another paragraph.
    return {previous, same_paragraph ? utf8_previous(previous->text, end) : end};
}

void delete_range(const caret_position& from, const caret_position& to) {
    if (!from.node || !to.node) return;
    if (from.node == to.node) {
        size_t a = std::min(from.offset, from.node->text.size()), b = std::min(to.offset, to.node->text.size());
        // An empty or reversed range within one text erases nothing.
        if (a < b) from.node->text.erase(a, b - a);
        return;
    }
    // The nearest ancestor of both, and the chains below it to each end.
    html_node* common = from.node->parent;
    while (common && !is_inside(to.node, common)) common = common->parent;
    if (!common) return;
    // Both chains hold at least the text itself: the two nodes differ, and the common ancestor has
    // children while texts are leaves. The back() calls below depend on that.
    std::vector<html_node*> left = chain_below(from.node, common), right = chain_below(to.node, common);
    from.node->text.erase(std::min(from.offset, from.node->text.size()));
    to.node->text.erase(0, std::min(to.offset, to.node->text.size()));
    // What follows the start inside each of its ancestors, what precedes the end inside each of its
    // ancestors, and what lies between the two branches: all of it inside the range.
    for (size_t k = 0; k + 1 < left.size(); ++k) {
        html_node* parent = left[k + 1];
        size_t at = left[k]->index_in_parent();
        while (parent->children.size() > at + 1) parent->remove_child(at + 1);
    }
    // The count is read once before the loop, because each removal at 0 brings the next earlier
    // sibling to the front.
    for (size_t k = 0; k + 1 < right.size(); ++k) {
        html_node* parent = right[k + 1];
        size_t at = right[k]->index_in_parent();
        for (size_t i = 0; i < at; ++i) parent->remove_child(0);
    }
    // The indices are read after the trimming inside the branches. With first 1 and last 4, the
    // loop removes index 2 twice, which takes out the two children between the branches.
    size_t first = left.back()->index_in_parent(), last = right.back()->index_in_parent();
    for (size_t i = first + 1; i < last; ++i) common->remove_child(first + 1);
    // Two paragraphs become one: the rest of the second joins the first, and what the second leaves
    // empty goes.
    html_node* start_block = paragraph_of(from.node);
    html_node* end_block = paragraph_of(to.node);
    // The break stays when either end has no paragraph of its own, and there is none to remove
    // when both ends share one. Nested paragraphs are not merged either.
    if (!start_block || !end_block || start_block == end_block || is_inside(start_block, end_block) ||
        is_inside(end_block, start_block))
        return;
    while (!end_block->children.empty()) start_block->append(end_block->remove_child(0));
    // The second paragraph is an empty shell by now, as its children have moved. The climb takes
    // along wrappers that hold nothing else, such as a ul around a single li, but stops below the
    // common ancestor.
    html_node* gone = end_block;
    while (gone->parent && gone->parent != common && gone->parent->children.size() == 1) gone = gone->parent;
    gone->parent->remove_child(gone->index_in_parent());
}

std::pair<size_t, size_t> word_around(const std::string& text, size_t offset) {
    // Sorts bytes into blanks (0), ASCII marks (1) and word bytes (2). Bytes from 0x80 up are word
    // bytes, so accented words stay whole and the range does not cut a multi-byte character.
    auto kind = [&](size_t i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return 0;
        if (c < 0x80 && !std::isalnum(c) && c != '_') return 1;
        return 2;
    };
    offset = std::min(offset, text.size());
    while (offset > 0 && offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) --offset;
    size_t i = offset < text.size() ? offset : utf8_previous(text, offset);
    // Has to come before kind(i), which would otherwise classify a byte that an empty text does
    // not have.
    if (text.empty()) return {0, 0};
    int k = kind(i);
    // Spreads from the chosen byte over its neighbours of the same kind. In "ab, cd" offset 1
    // gives 0 to 2, offset 2 gives the comma, 2 to 3, and offset 6, the end, gives 4 to 6.
    size_t from = i, to = i;
    while (from > 0 && kind(from - 1) == k) --from;
    while (to < text.size() && kind(to) == k) ++to;
    return {from, to};
}

}  // namespace zln::win::html
