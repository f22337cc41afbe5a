#include "oru/render/base_texture.h"

#include <algorithm>

#include "oru/render/image.h"

namespace render {

namespace {

constexpr unsigned kColumnStep = 8;
constexpr unsigned kRowStep = 16;

// Closed intervals: rectangles that only touch overlap.
bool Overlap(const math::Rect& a, const math::Rect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

} // namespace

BaseTexture::BaseTexture(int side)
    : side_(side), largestWidth_(unsigned(std::max(side, 0))), largestHeight_(unsigned(std::max(side, 0)))
{
}

BaseTexture::~BaseTexture() = default;

void BaseTexture::Blit(PageRect* rect, const Image& picture)
{
    Blit(rect, picture, 0, 0, picture.width, picture.height);
}

bool BaseTexture::IsFree(const math::Rect& candidate) const
{
    for (const auto& r : rects_)
        if (Overlap(candidate, r->rect))
            return false;
    return true;
}

PageRect* BaseTexture::Allocate(unsigned width, unsigned height)
{
    const unsigned side = unsigned(std::max(side_, 0));
    // Larger than the page.
    if (width > side || height > side)
        return nullptr;
    // At least as large as a size that found no room here before.
    if (width > largestWidth_ && height > largestHeight_)
        return nullptr;
    // Scan rows, then the columns of each row.
    math::Rect found;
    bool free = false;
    for (unsigned y = 0; y <= side - height && !free; y += kRowStep)
        for (unsigned x = 0; x <= side - width; x += kColumnStep) {
            const math::Rect candidate(float(x), float(y), float(x + width), float(y + height));
            if (IsFree(candidate)) {
                found = candidate;
                free = true;
                break;
            }
        }
    // No room: remember the size.
    if (!free) {
        largestWidth_ = width - 1;
        largestHeight_ = height - 1;
        return nullptr;
    }
    // Slide up, then left, each as far as it goes.
    while (found.top > 0) {
        const math::Rect moved(found.left, found.top - 1, found.right, found.bottom - 1);
        if (!IsFree(moved))
            break;
        found = moved;
    }
    while (found.left > 0) {
        const math::Rect moved(found.left - 1, found.top, found.right - 1, found.bottom);
        if (!IsFree(moved))
            break;
        found = moved;
    }
    // Keep it.
    auto rect = std::make_unique<PageRect>();
    rect->rect = found;
    rects_.push_back(std::move(rect));
    return rects_.back().get();
}

void BaseTexture::Collect()
{
    rects_.erase(std::remove_if(rects_.begin(), rects_.end(), [](const auto& r) { return r->useCount <= 0; }),
                 rects_.end());
}

bool BaseTexture::HasRect(const PageRect* rect) const
{
    return std::any_of(rects_.begin(), rects_.end(), [rect](const auto& r) { return r.get() == rect; });
}

} // namespace render
