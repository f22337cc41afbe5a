#include "compat/d3d8/texture8.h"

#include <algorithm>

#include "compat/d3d8/device8.h"
#include "compat/d3d8/pixel_format.h"
#include "compat/d3d8/switches.h"

namespace compat_d3d8 {

namespace {

struct GlFormat
{
    GLint internal;
    GLenum format;
    GLenum type;
};

GlFormat ToGl(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_X8R8G8B8:
        return {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    case D3DFMT_R5G6B5:
        return {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case D3DFMT_X1R5G5B5:
        return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case D3DFMT_A1R5G5B5:
        return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case D3DFMT_A4R4G4B4:
        return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case D3DFMT_L8:
        return {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE};
    default:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    }
}

} // namespace

// ---- Surface8

ULONG Surface8::AddRef()
{
    return texture_->AddRef();
}

ULONG Surface8::Release()
{
    return texture_->Release();
}

HRESULT Surface8::GetDesc(D3DSURFACE_DESC* desc)
{
    return texture_->GetLevelDesc(level_, desc);
}

HRESULT Surface8::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    return texture_->LockRect(level_, locked, rect, flags);
}

HRESULT Surface8::UnlockRect()
{
    return texture_->UnlockRect(level_);
}

// ---- Texture8

Texture8::Texture8(DeviceLinkPtr link, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                   D3DPOOL pool)
    : link_(std::move(link)), usage_(usage), format_(format), pool_(pool)
{
    UINT w = width, h = height;
    while (true) {
        LevelData level;
        level.width = w;
        level.height = h;
        level.pitch = RowPitch(format, w);
        level.bits.assign(size_t(level.pitch) * h, 0);
        levels_.push_back(std::move(level));
        if ((levels != 0 && levels_.size() == levels) || (w == 1 && h == 1))
            break;
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    surfaces_.resize(levels_.size());
}

Texture8::~Texture8()
{
    if (link_->Device() != nullptr)
        link_->Device()->Forget(this);
    if (name_ != 0 && link_->MakeCurrent())
        glDeleteTextures(1, &name_);
}

ULONG Texture8::AddRef()
{
    return ++refs_;
}

ULONG Texture8::Release()
{
    if (refs_ == 0)
        return 0;
    ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT Texture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= levels_.size() || desc == nullptr)
        return D3DERR_INVALIDCALL;
    const LevelData& l = levels_[level];
    desc->Format = format_;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = UINT(l.bits.size());
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = l.width;
    desc->Height = l.height;
    return D3D_OK;
}

HRESULT Texture8::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    if (!surfaces_[level])
        surfaces_[level] = std::make_unique<Surface8>(this, level);
    AddRef();
    *surface = surfaces_[level].get();
    return D3D_OK;
}

HRESULT Texture8::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (locked == nullptr || level >= levels_.size())
        return D3DERR_INVALIDCALL;
    LevelData& l = levels_[level];
    if (l.locked || TestState().lock.Fails())
        return D3DERR_INVALIDCALL;
    RECT whole = {0, 0, LONG(l.width), LONG(l.height)};
    const RECT& r = rect != nullptr ? *rect : whole;
    if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > whole.right
        || r.bottom > whole.bottom)
        return D3DERR_INVALIDCALL;
    // Draws still waiting in a batch show the pixels as they were.
    if ((flags & D3DLOCK_READONLY) == 0 && link_->Device() != nullptr)
        link_->Device()->Flush();
    l.locked = true;
    l.readOnly = (flags & D3DLOCK_READONLY) != 0;
    locked->Pitch = INT(l.pitch);
    locked->pBits = l.bits.data() + size_t(r.top) * l.pitch + size_t(r.left) * BytesPerPixel(format_);
    return D3D_OK;
}

HRESULT Texture8::UnlockRect(UINT level)
{
    if (level >= levels_.size() || !levels_[level].locked)
        return D3DERR_INVALIDCALL;
    levels_[level].locked = false;
    if (!levels_[level].readOnly)
        dirty_ = true;
    return D3D_OK;
}

bool Texture8::Bind()
{
    if (pool_ == D3DPOOL_SYSTEMMEM)
        return false;
    if (name_ == 0) {
        glGenTextures(1, &name_);
        glBindTexture(GL_TEXTURE_2D, name_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels_.size()) - 1);
        dirty_ = true;
    } else {
        glBindTexture(GL_TEXTURE_2D, name_);
    }
    if (dirty_) {
        const GlFormat gl = ToGl(format_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        for (size_t i = 0; i < levels_.size(); ++i) {
            const LevelData& l = levels_[i];
            glTexImage2D(GL_TEXTURE_2D, GLint(i), gl.internal, GLsizei(l.width), GLsizei(l.height), 0, gl.format,
                         gl.type, l.bits.data());
        }
        dirty_ = false;
    }
    return true;
}

Texture8* AsTexture(IDirect3DBaseTexture8* texture)
{
    return dynamic_cast<Texture8*>(texture);
}

} // namespace compat_d3d8
