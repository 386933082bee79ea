#pragma once
// The platform's image class with a device-independent bitmap section, as the library's fast image
// derives from it: a bitmap of 1 to 32 bits per pixel, pixel access by COLORREF, loading through the
// decoders the platform offers (BMP, PNG, JPEG, GIF, TIFF, ICO, recognised by content) and saving by
// extension. Rows are numbered from the TOP; GetBits() is the top row and GetPitch() is positive.
// Copies copy the pixels: two objects never share one bitmap.
#include <cstdint>
#include <string>

#include "platform/image/pixel_image.h"

using COLORREF = std::uint32_t;

class CImage {
public:
    static constexpr long S_OK_ = 0;
    static constexpr long E_FAIL_ = static_cast<long>(0x80004005u) - 0x100000000L;
    // Creation flag: the 32-bit bitmap's fourth byte is alpha.
    static constexpr unsigned createAlphaChannel = 1;
    enum class save_format { by_extension, png };

    CImage() = default;
    virtual ~CImage() = default;
    CImage(const CImage&) = default;
    CImage& operator=(const CImage&) = default;

    // A bitmap of that size and depth, cleared to black; false for a bad size or depth.
    bool Create(int width, int height, int bits_per_pixel, unsigned flags = 0);
    void Destroy() { bitmap_.destroy(); }
    bool IsNull() const { return bitmap_.empty(); }
    int GetWidth() const { return bitmap_.width(); }
    int GetHeight() const { return bitmap_.height(); }
    int GetBPP() const { return bitmap_.bits_per_pixel(); }
    int GetPitch() const { return static_cast<int>(bitmap_.pitch()); }
    std::uint8_t* GetBits() { return IsNull() ? nullptr : bitmap_.bits(); }
    bool HasAlphaChannel() const { return bitmap_.inline_alpha(); }

    // Pixel access at any depth, (x, y) from the top-left; outside the bitmap GetPixel gives 0xFFFFFFFF
    // (CLR_INVALID) and SetPixel does nothing. Indexed bitmaps take the nearest palette colour.
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF color);

    // S_OK or E_FAIL. A file of fewer than 24 bits keeps its depth and palette; a file with transparency
    // arrives as 32 bits with the alpha flag set.
    long Load(const std::string& path);
    long Save(const std::string& path, save_format format = save_format::by_extension) const;

    // The pixels themselves, for the code of the platform and the image classes.
    platform::image::pixel_image& pixels() { return bitmap_; }
    const platform::image::pixel_image& pixels() const { return bitmap_; }

private:
    platform::image::pixel_image bitmap_;
};
