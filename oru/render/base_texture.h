// A square texture page and its rectangle packer. Pictures are placed on a
// grid of 8-pixel columns and 16-pixel rows, then slid up and left as far as
// they go; two rectangles never touch, so a free pixel always lies between
// neighbours.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "oru/math/rect.h"

namespace render {

class Image;

// One allocated rectangle of a page, in page pixels (right = left + width).
struct PageRect
{
    math::Rect rect;
    // How many textures show this rectangle.
    int32_t useCount = 0;
};

class BaseTexture
{
public:
    explicit BaseTexture(int side);
    virtual ~BaseTexture();
    BaseTexture(const BaseTexture&) = delete;
    BaseTexture& operator=(const BaseTexture&) = delete;

    // Copies the block of the picture that starts at (sx, sy) into the
    // rectangle.
    virtual void Blit(PageRect* rect, const Image& picture, int sx, int sy, unsigned width, unsigned height) = 0;
    // The whole picture.
    void Blit(PageRect* rect, const Image& picture);

    // A new rectangle of this size with use count 0, or null when the page
    // has no room.
    PageRect* Allocate(unsigned width, unsigned height);
    // Frees every rectangle that no texture uses.
    void Collect();
    bool HasRect(const PageRect* rect) const;
    size_t GetRectCount() const { return rects_.size(); }
    int GetSide() const { return side_; }

private:
    bool IsFree(const math::Rect& candidate) const;

    int side_;
    // In the order of allocation.
    std::vector<std::unique_ptr<PageRect>> rects_;
    // A scan for a size larger than this in both dimensions failed here
    // before, so it would fail again.
    unsigned largestWidth_;
    unsigned largestHeight_;
};

} // namespace render
