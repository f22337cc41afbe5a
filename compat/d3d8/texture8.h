// Internal to compat/d3d8: textures keep every level in memory (so managed
// textures survive anything) and copy it to a GL texture when a draw binds
// them after a change.
#pragma once

#include <SDL_opengl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "compat/d3d8/d3d8.h"
#include "compat/d3d8/device_link.h"

namespace compat_d3d8 {

class Texture8;

// One level of a texture; shares the texture's reference count.
class Surface8 final : public IDirect3DSurface8
{
public:
    Surface8(Texture8* texture, UINT level) : texture_(texture), level_(level) {}

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    Texture8* Texture() const { return texture_; }
    UINT Level() const { return level_; }

private:
    Texture8* texture_;
    UINT level_;
};

class Texture8 final : public IDirect3DTexture8
{
public:
    struct LevelData
    {
        UINT width = 0;
        UINT height = 0;
        UINT pitch = 0;
        std::vector<uint8_t> bits;
        bool locked = false;
        bool readOnly = false;
    };

    // Levels 0 makes the whole chain down to 1 by 1.
    Texture8(DeviceLinkPtr link, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
             D3DPOOL pool);

    ULONG AddRef() override;
    ULONG Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return DWORD(levels_.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    D3DFORMAT Format() const { return format_; }
    const DeviceLinkPtr& Link() const { return link_; }
    D3DPOOL Pool() const { return pool_; }
    // Direct access for the stand-in itself (decoding, cursors): no lock.
    LevelData& Level(UINT level) { return levels_[level]; }

    // Binds the GL texture to the active unit, copying changed levels first;
    // false for system-memory textures, which cannot be drawn.
    bool Bind();

private:
    ~Texture8() override;

    DeviceLinkPtr link_;
    ULONG refs_ = 1;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    std::vector<LevelData> levels_;
    std::vector<std::unique_ptr<Surface8>> surfaces_;
    GLuint name_ = 0;
    bool dirty_ = true;
};

// A texture that the stand-in made, or null for anything else.
Texture8* AsTexture(IDirect3DBaseTexture8* texture);

} // namespace compat_d3d8
