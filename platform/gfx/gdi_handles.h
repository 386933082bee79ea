#pragma once
// Handles of graphics objects and device contexts. A handle is an opaque number: the graphics layer
// looks it up on every use, so a deleted or made-up handle is refused instead of followed. The kinds
// are distinct types that convert to the general object handle, as callers expect.
struct HGDIOBJ__ {};
struct HPEN__ : HGDIOBJ__ {};
struct HBRUSH__ : HGDIOBJ__ {};
struct HFONT__ : HGDIOBJ__ {};
struct HBITMAP__ : HGDIOBJ__ {};
struct HRGN__ : HGDIOBJ__ {};
struct HDC__ {};
struct HIMAGELIST__ {};

using HGDIOBJ = HGDIOBJ__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HDC = HDC__*;
using HIMAGELIST = HIMAGELIST__*;
