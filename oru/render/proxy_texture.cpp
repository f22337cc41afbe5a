/*
 * Maps picture coordinates of an atlas texture into its page and tracks the rectangle's use count.
 * Each ProxyTexture adds one when made and takes one when destroyed, and the last one asks the
 * page to Collect.
 */
#include "oru/render/proxy_texture.h"

#include "oru/render/base_texture_d3d8.h"

namespace render {

namespace {

// The divisor is the page size the system makes, whatever the page's side.
constexpr float kPageSide = 1024.0f;

} // namespace

ProxyTexture::ProxyTexture(BaseTextureD3D8* page, PageRect* rect) : page_(page), rect_(rect)
{
    ++rect_->useCount;
}

ProxyTexture::~ProxyTexture()
{
    // The old count is compared, so 1 means this texture was the last user.
    if (rect_->useCount-- == 1)
        page_->Collect();
}

float ProxyTexture::MapU(float u) const
{
    const math::Rect& r = rect_->rect;
    // The one-pixel border is skipped on both sides. For example, left 10, right 20 and u 0.5 give
    // (10 + 1 + 8 * 0.5) / 1024 = 15/1024.
    return (r.left + 1.0f + (r.right - r.left - 2.0f) * u) / kPageSide;
}

float ProxyTexture::MapV(float v) const
{
    const math::Rect& r = rect_->rect;
    return (r.top + 1.0f + (r.bottom - r.top - 2.0f) * v) / kPageSide;
}

math::Vector2 ProxyTexture::MapPoint(const math::Vector2& uv) const
{
    return {MapU(uv.x), MapV(uv.y)};
}

math::Rect ProxyTexture::MapRect(const math::Rect& uv) const
{
    return {MapU(uv.left), MapV(uv.top), MapU(uv.right), MapV(uv.bottom)};
}

int ProxyTexture::GetWidth() const
{
    return int(rect_->rect.right - rect_->rect.left);
}

int ProxyTexture::GetHeight() const
{
    return int(rect_->rect.bottom - rect_->rect.top);
}

} // namespace render
