// Internal to compat/d3d8: a drawable texture starts with no pixels in
// memory: it reads as transparent black, and a discarding lock writes into a
// block of its own. The first bind makes the GL texture and copies the
// blocks to it; from then on GL alone holds the pixels, as a driver's own
// copy does, and discarding locks again write blocks that the next bind
// copies. A lock that lies inside a block not yet copied works in that
// block. Any other lock that may read the pixels brings them into memory (the
// blocks laid over zeros, or read back from GL), and that texture keeps its
// copy in memory for good. System-memory textures keep every level in
// memory from the start. Before its GL context goes, the device link reads
// back every texture that only GL holds, so textures outlive their device.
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
        // Empty while GL alone holds the pixels, or none were written yet.
        std::vector<uint8_t> bits;
        bool locked = false;
        bool readOnly = false;
        // The part of bits written since the last copy to GL; empty when
        // none.
        RECT changed = {0, 0, 0, 0};
        // Blocks written by discarding locks while the level has no bits,
        // copied to GL at the next bind; a lock writes into the last one.
        struct Block
        {
            RECT rect;
            UINT pitch;
            std::vector<uint8_t> bits;
        };
        std::vector<Block> blocks;
        bool lockedBlock = false;
        RECT lockedRect = {0, 0, 0, 0};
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
    // Direct access for the stand-in itself (decoding, cursors): no lock;
    // the pixels are read back from GL first when it alone holds them.
    LevelData& Level(UINT level);

    // Whether something was written since the last copy to GL.
    bool Changed() const { return dirty_; }
    // Whether the pixels live in GL alone.
    bool InGlOnly() const { return glOnly_; }
    // Brings the pixels back from GL into memory for good; false when the
    // GL context is gone. The device link calls it before the context goes.
    bool ReadBack();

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
    // Copies what changed since the last bind to the bound GL texture.
    void Upload();
    // A recycled storage holds its last owner's pixels: what this texture
    // holds, zeros where it was never written, goes over all of the level.
    void FillRecycled(GLint level, const LevelData& l);
    // Gives a texture that was never written its levels in memory: zeros
    // with its blocks laid over them.
    void Materialize();
    // The block of the level that holds all of rect with nothing written
    // over it since, or null.
    static LevelData::Block* BlockHolding(LevelData& level, const RECT& rect);

    // What a released texture's GL storage must match to serve this one.
    DeviceLink::TextureShape Shape() const;

    GLuint name_ = 0;
    // name_ came from a released texture, with its storage and pixels.
    bool recycled_ = false;
    bool dirty_ = true;
    // GL holds every level at its size.
    bool uploaded_ = false;
    bool glOnly_ = false;
    // Neither memory nor GL holds any pixels yet: the texture is all zeros
    // and its blocks.
    bool unwritten_ = false;
    // A lock read the pixels back from GL: the copy in memory stays.
    bool keepCopy_ = false;
};

// A texture that the stand-in made, or null for anything else.
Texture8* AsTexture(IDirect3DBaseTexture8* texture);

} // namespace compat_d3d8
