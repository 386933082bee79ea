#pragma once
// Text on a device context with the selected font, text colour and background: formatted drawing with
// the DrawText flags, plain text output, and the measures callers lay out with. Texts are in the ANSI
// code page, UTF-8 (a byte that is not UTF-8 stands for its Windows-1252 character), and drawn and
// measured by characters; lengths count bytes, below 0 "up to the terminating zero".
#include "platform/gfx/gdi_objects.h"

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    char tmFirstChar = 0x20;
    char tmLastChar = char(0xFF);
    char tmDefaultChar = 0x1F;
    char tmBreakChar = 0x20;
    std::uint8_t tmItalic = 0;
    std::uint8_t tmUnderlined = 0;
    std::uint8_t tmStruckOut = 0;
    std::uint8_t tmPitchAndFamily = 0;
    std::uint8_t tmCharSet = 0;
};

// Returns the height of the text drawn (or measured, with DT_CALCRECT, which sets the rectangle's right
// and bottom and draws nothing); 0 on failure.
int DrawText(HDC dc, const char* text, int length, RECT* rect, unsigned format);
bool TextOut(HDC dc, int x, int y, const char* text, int length);
// ETO_OPAQUE fills the rectangle with the background colour first; ETO_CLIPPED keeps the text inside it.
bool ExtTextOut(HDC dc, int x, int y, unsigned options, const RECT* rect, const char* text, unsigned length,
                const int* dx);
bool GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size);
// The same with 16-bit characters (UTF-16), as the wide calls of the platform take them; lengths count
// code units.
bool ExtTextOutW(HDC dc, int x, int y, unsigned options, const RECT* rect, const char16_t* text, unsigned length,
                 const int* dx);
bool TextOutW(HDC dc, int x, int y, const char16_t* text, int length);
bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int length, SIZE* size);
bool GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
int GetTextFace(HDC dc, int size, char* face);
// The dialog base units (width in the low word, height in the high word).
LONG GetDialogBaseUnits();

namespace zln::gfx {

// The base units of the dialog font ("MS Shell Dlg", 8 points), worked out once.
SIZE dialog_base_units();
// The base units of any font, for dialogs that set their own.
SIZE font_base_units(HFONT font);
// The font file family a face name is drawn with.
const char* mapped_face(const char* face);

}  // namespace zln::gfx
