/*
 * Keeps dialog templates and bitmap makers in one process-wide store keyed by id, and turns icon
 * and cursor ids into handle values without loading an image. A template is built into bytes on
 * registration, and a lookup returns a pointer to those bytes; replaced and removed templates are
 * set aside, so earlier pointers stay valid. Bitmaps are made anew by the stored function at each
 * load. The current cursor is one shared value.
 */
#include "platform/win/core/resources.h"

#include <map>
#include <utility>
#include <memory>
#include <vector>

namespace zln::win {
namespace {

struct resource_store {
    std::map<UINT, std::shared_ptr<const std::vector<std::uint8_t>>> dialogs;
    // Replaced templates stay alive: a dialog may still be reading one.
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> replaced;
    std::map<UINT, std::function<HBITMAP()>> bitmaps;
};

resource_store& store() {
    static resource_store s;
    return s;
}

}  // namespace

void register_dialog_resource(UINT id, const dialog_template& t) {
    auto& slot = store().dialogs[id];
    // The slot is empty for a new id, so only a real predecessor is set aside.
    if (slot) store().replaced.push_back(slot);
    slot = std::make_shared<const std::vector<std::uint8_t>>(build_dialog_template(t));
}

void remove_dialog_resource(UINT id) {
    auto it = store().dialogs.find(id);
    if (it == store().dialogs.end()) return;
    store().replaced.push_back(it->second);
    store().dialogs.erase(it);
}

LPCDLGTEMPLATE find_dialog_resource(UINT id) {
    auto it = store().dialogs.find(id);
    if (it == store().dialogs.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<LPCDLGTEMPLATE>(it->second->data());
}

void register_bitmap_resource(UINT id, std::function<HBITMAP()> make) { store().bitmaps[id] = std::move(make); }

}  // namespace zln::win

HBITMAP LoadBitmap(HINSTANCE, const char* name) {
    auto& bitmaps = zln::win::store().bitmaps;
    if (!IS_INTRESOURCE(name)) return nullptr;
    // The name is a number in pointer form: MAKEINTRESOURCE(101) is looked up as 101.
    auto it = bitmaps.find(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
    if (it == bitmaps.end() || !it->second) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return it->second();
}

HICON LoadIcon(HINSTANCE, const char* name) {
    if (!name || !IS_INTRESOURCE(name)) return nullptr;
    return reinterpret_cast<HICON>(0x70000 + reinterpret_cast<std::uintptr_t>(name));
}

namespace {
constexpr std::uintptr_t resources_cursor_base = 0x80000;
HCURSOR resources_current_cursor = nullptr;
}  // namespace

HCURSOR LoadCursor(HINSTANCE, const char* name) {
    if (!name || !IS_INTRESOURCE(name)) return nullptr;
    return reinterpret_cast<HCURSOR>(resources_cursor_base + reinterpret_cast<std::uintptr_t>(name));
}

HCURSOR SetCursor(HCURSOR cursor) { return std::exchange(resources_current_cursor, cursor); }

HCURSOR GetCursor() { return resources_current_cursor; }

UINT cursor_resource_id(HCURSOR cursor) {
    const auto value = reinterpret_cast<std::uintptr_t>(cursor);
    // Undoes LoadCursor's sum: id 32512 (0x7F00) became 0x87F00, and taking off the base gives
    // 32512 again. Null and anything else up to the base give 0.
    return value > resources_cursor_base ? static_cast<UINT>(value - resources_cursor_base) : 0;
}
