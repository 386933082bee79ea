#pragma once
// Image lists: rows of equal-sized images, each with an optional mask (its transparent pixels), drawn
// onto device contexts. The list keeps copies of the bitmaps it is given.
#include "platform/gfx/gdi_objects.h"

struct IMAGEINFO {
    HBITMAP hbmImage = nullptr;  // owned by the list: all images side by side
    HBITMAP hbmMask = nullptr;   // owned by the list: white where transparent; none without ILC_MASK
    int Unused1 = 0, Unused2 = 0;
    RECT rcImage;  // the image's place in hbmImage
};

HIMAGELIST ImageList_Create(int cx, int cy, unsigned flags, int initial, int grow);
bool ImageList_Destroy(HIMAGELIST list);
// Adds the bitmap's images (its width divided by the image width); returns the first new index or -1.
// A mask bitmap is transparent where it is white.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of exactly the mask colour are transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
bool ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
bool ImageList_Remove(HIMAGELIST list, int index);  // -1 removes all
int ImageList_GetImageCount(HIMAGELIST list);
bool ImageList_SetImageCount(HIMAGELIST list, unsigned count);
bool ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
bool ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// CLR_NONE (the default) draws masked images transparently; a colour fills their transparent pixels.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// ILD_NORMAL, ILD_TRANSPARENT, ILD_MASK, ILD_IMAGE, and ILD_BLEND25 / ILD_BLEND50 with the highlight colour.
bool ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, unsigned style);
