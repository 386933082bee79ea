// The class-library layer: which wrapper stands for which handle.
#include "platform/gfx/afx_gdi.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// Wrappers that own their handle, and wrappers made by FromHandle for handles nobody wraps; the
// latter live as long as the process and never delete their handle.
template <class Handle, class Wrapper>
struct handle_map {
    // These pointers are not owned. A wrapper enters itself through attach and must leave through
    // detach before it dies, or from_handle would return a dead object.
    std::unordered_map<Handle, Wrapper*> owners;
    std::unordered_map<Handle, std::unique_ptr<Wrapper>> temporaries;
    ~handle_map() {
        // A wrapper's destructor deletes the handle it still holds, so each temporary lets go of
        // its handle before the map destroys it.
        for (auto& [h, w] : temporaries) w->Detach();
    }
    // An owner takes the handle over from any temporary wrapper.
    void attach(Handle h, Wrapper* owner) {
        if (auto it = temporaries.find(h); it != temporaries.end()) {
            // Without this Detach, erasing the temporary would delete the very handle the owner is
            // taking over. A pointer that FromHandle returned earlier for this handle is invalid
            // from here on.
            it->second->Detach();
            temporaries.erase(it);
        }
        owners[h] = owner;
    }
    void detach(Handle h, const Wrapper* owner) {
        auto it = owners.find(h);
        // Temporaries call this too when they detach, so an entry goes only when it names the
        // caller.
        if (it != owners.end() && it->second == owner) owners.erase(it);
    }
    // Wrappers of handles that have gone since (a released window context, a deleted object) are
    // dropped now and then, so that the map does not grow with every context a window hands out.
    template <class Make, class Alive>
    Wrapper* from_handle(Handle h, Make make, Alive alive) {
        // Owners come first, so a handle that a live wrapper holds leads back to that same
        // wrapper.
        if (auto it = owners.find(h); it != owners.end()) return it->second;
        if (temporaries.size() >= purge_at) {
            for (auto it = temporaries.begin(); it != temporaries.end();) {
                if (alive(it->first)) {
                    ++it;
                } else {
                    it->second->Detach();
                    it = temporaries.erase(it);
                }
            }
            // The limit follows the survivors: 100 left give 200, 10 left give 64. A sweep that
            // frees little is therefore not repeated on the next call.
            purge_at = std::max<std::size_t>(64, temporaries.size() * 2);
        }
        // The lookup makes an empty slot for a new handle, which make then fills; a known handle
        // gets its earlier wrapper back.
        auto& slot = temporaries[h];
        if (!slot) slot = make();
        return slot.get();
    }
    std::size_t purge_at = 64;
};

handle_map<HGDIOBJ, CGdiObject>& objects() {
    static handle_map<HGDIOBJ, CGdiObject> m;
    return m;
}

handle_map<HDC, CDC>& dcs() {
    static handle_map<HDC, CDC> m;
    return m;
}

// The wrapper has the class that fits the handle's type, so a caller can cast the result of
// FromHandle to it.
std::unique_ptr<CGdiObject> wrapper_for(int type) {
    switch (type) {
    case OBJ_PEN: return std::make_unique<CPen>();
    case OBJ_BRUSH: return std::make_unique<CBrush>();
    case OBJ_FONT: return std::make_unique<CFont>();
    case OBJ_BITMAP: return std::make_unique<CBitmap>();
    case OBJ_REGION: return std::make_unique<CRgn>();
    default: return std::make_unique<CGdiObject>();
    }
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

bool CGdiObject::Attach(HGDIOBJ object) {
    // A wrapper holds one object at a time. On false nothing has been taken over, and the handle
    // stays with the caller.
    if (!object || m_hObject) return false;
    m_hObject = object;
    objects().attach(object, this);
    return true;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (h) objects().detach(h, this);
    m_hObject = nullptr;
    return h;
}

bool CGdiObject::DeleteObject() {
    if (!m_hObject) return false;
    // Detaching first takes the handle out of the map before it dies, since the system may give
    // the same value to a new object.
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

bool CGdiObject::CreateStockObject(int which) { return Attach(GetStockObject(which)); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
    if (!object || !::GetObjectType(object)) return nullptr;
    return objects().from_handle(
        object,
        [&] {
            auto w = wrapper_for(::GetObjectType(object));
            // The handle is set directly, because Attach would enter this temporary among the
            // owners.
            w->m_hObject = object;
            return w;
        },
        [](HGDIOBJ h) { return ::GetObjectType(h) != 0; });
}

bool CBrush::CreateSysColorBrush(int index) {
    // The system's brush is shared; it is held here without being owned.
    HBRUSH h = GetSysColorBrush(index);
    return Attach(h);
}

bool CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc) {
    if (!font) return false;
    LOGFONT lf = *font;
    int dpi = dc && dc->m_hDC ? dc->GetDeviceCaps(LOGPIXELSY) : zln::gfx::screen_dpi();
    // The height comes in tenths of a point and an inch has 72 points, hence 720: 120 tenths at 96
    // dpi give 16 pixels.
    int height = MulDiv(dpi, lf.lfHeight, 720);
    // A negative height asks for the character height instead of the cell height, so either sign
    // of the input ends up negative.
    lf.lfHeight = height < 0 ? height : -height;
    return CreateFontIndirect(&lf);
}

bool CFont::CreatePointFont(int tenths_of_points, const char* face, CDC* dc) {
    LOGFONT lf;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = tenths_of_points;
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return dc && Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

CDC::~CDC() { DeleteDC(); }

bool CDC::Attach(HDC dc) {
    if (!dc || m_hDC) return false;
    m_hDC = dc;
    dcs().attach(dc, this);
    return true;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    if (h) dcs().detach(h, this);
    m_hDC = nullptr;
    return h;
}

CDC* CDC::FromHandle(HDC dc) {
    // A context whose TECHNOLOGY reads 0 is taken as gone; the sweep in from_handle applies the
    // same test.
    if (!dc || ::GetDeviceCaps(dc, TECHNOLOGY) == 0) return nullptr;
    return dcs().from_handle(
        dc,
        [&] {
            auto w = std::make_unique<CDC>();
            w->m_hDC = dc;
            return w;
        },
        [](HDC h) { return ::GetDeviceCaps(h, TECHNOLOGY) != 0; });
}

// With no source context, the null handle asks for a memory context that matches the screen.
bool CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

bool CDC::DeleteDC() {
    if (!m_hDC) return false;
    return ::DeleteDC(Detach());
}

void CDC::FillSolidRect(const RECT* r, COLORREF colour) {
    ::SetBkColor(m_hDC, colour);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, colour);
}

void CDC::Draw3dRect(const RECT* r, COLORREF top_left, COLORREF bottom_right) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, top_left, bottom_right);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF top_left, COLORREF bottom_right) {
    // In a 10 by 10 box the top and left lines stop at pixel 8, while the right and bottom lines
    // run the full length at pixel 9. The top right and bottom left corners thus take the
    // bottom_right colour.
    FillSolidRect(x, y, cx - 1, 1, top_left);
    FillSolidRect(x, y, 1, cy - 1, top_left);
    FillSolidRect(x + cx - 1, y, 1, cy, bottom_right);
    FillSolidRect(x, y + cy - 1, cx, 1, bottom_right);
}

bool CImageList::Create(int cx, int cy, unsigned flags, int initial, int grow) {
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

bool CImageList::Attach(HIMAGELIST list) {
    // As with the other wrappers, a second list is refused while one is held; image lists are not
    // entered in a handle map.
    if (!list || m_hImageList) return false;
    m_hImageList = list;
    return true;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

bool CImageList::DeleteImageList() {
    if (!m_hImageList) return false;
    // Detach empties the member first, so a second call finds nothing to destroy and returns
    // false.
    return ImageList_Destroy(Detach());
}
