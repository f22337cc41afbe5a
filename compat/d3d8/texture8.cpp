/*
 * Holds Direct3D 8 textures as a chain of mip levels and mirrors each into one GL texture. A
 * level's pixels are in one of three states: unwritten (only rectangles written under discard
 * locks, kept as blocks), a full copy in memory, or glOnly (held only by GL). Locks hand out
 * pointers into a block or into the full copy, and unlocks widen a changed rectangle. Bind takes
 * new or recycled GL storage through the device link, Upload sends whole levels or only changed
 * rectangles and pending blocks, and the memory copy may then be dropped. ReadBack brings GL's
 * pixels back for a later lock.
 */
#include "compat/d3d8/texture8.h"

#include <algorithm>

#include "compat/d3d8/device8.h"
#include "compat/d3d8/pixel_format.h"
#include "compat/d3d8/switches.h"

namespace compat_d3d8 {

namespace {

// The three arguments that glTexImage2D and related calls take for one Direct3D format.
struct GlFormat
{
    GLint internal;
    GLenum format;
    GLenum type;
};

// Unlisted formats, A8R8G8B8 among them, fall to RGBA8. BGRA with the _REV packed types reads a
// little-endian 0xAARRGGBB word in Direct3D's byte order.
GlFormat ToGl(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_X8R8G8B8:
        // The X8 and X1 formats take an RGB internal format, so their unused bits never read as
        // alpha.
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
    // A surface has no count of its own: the texture owns it in surfaces_ and the texture's count
    // keeps it alive.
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
    // A texture a draw can bind is often written in parts (a page of
    // pictures): zeroing and copying the whole of it in memory first would
    // cost more than the parts.
    unwritten_ = pool != D3DPOOL_SYSTEMMEM;
    // Each dimension is halved, never below 1, until the requested count is reached or, with
    // levels 0, until 1 by 1. For example, 8 by 2 gives 8x2, 4x1, 2x1 and 1x1.
    UINT w = width, h = height;
    while (true) {
        LevelData level;
        level.width = w;
        level.height = h;
        level.pitch = RowPitch(format, w);
        // Only system-memory textures are zeroed at once. The others start with no bits and fill
        // blocks, or are materialized later.
        if (!unwritten_)
            level.bits.assign(size_t(level.pitch) * h, 0);
        levels_.push_back(std::move(level));
        if ((levels != 0 && levels_.size() == levels) || (w == 1 && h == 1))
            break;
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    // One slot per level; the surface itself is made at the first GetSurfaceLevel.
    surfaces_.resize(levels_.size());
}

Texture8::~Texture8()
{
    // Forgetting may draw the batch that still uses this texture, which
    // binds it: the link lets go of it after that.
    if (link_->Device() != nullptr)
        link_->Device()->Forget(this);
    link_->RemoveGlOnly(this);
    // Storage that has received an upload goes back to the link for a texture of the same Shape.
    // Storage never uploaded is deleted, and only when the context can be made current.
    if (name_ != 0 && uploaded_)
        link_->Recycle(name_, Shape());
    else if (name_ != 0 && link_->MakeCurrent())
        glDeleteTextures(1, &name_);
}

ULONG Texture8::AddRef()
{
    return ++refs_;
}

ULONG Texture8::Release()
{
    // A Release beyond the count answers 0 and does not delete again.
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
    desc->Size = l.pitch * l.height;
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
    // The surface is made once per level and reused. The AddRef counts the caller's reference on
    // the texture, which the surface's Release gives back.
    if (!surfaces_[level])
        surfaces_[level] = std::make_unique<Surface8>(this, level);
    AddRef();
    *surface = surfaces_[level].get();
    return D3D_OK;
}

// Returns a level whose bits are in memory, first pasting unwritten blocks or reading GL-only
// pixels back.
Texture8::LevelData& Texture8::Level(UINT level)
{
    if (unwritten_)
        Materialize();
    else if (glOnly_)
        ReadBack();
    return levels_[level];
}

Texture8::LevelData::Block* Texture8::BlockHolding(LevelData& level, const RECT& rect)
{
    // Blocks are scanned newest first, so an older block that contains the rectangle is not
    // returned when a newer block overlaps it.
    for (size_t i = level.blocks.size(); i-- > 0;) {
        const RECT& b = level.blocks[i].rect;
        if (rect.left >= b.left && rect.top >= b.top && rect.right <= b.right && rect.bottom <= b.bottom)
            return &level.blocks[i];
        // A later block written over part of the rectangle: no one block
        // holds what it shows.
        if (rect.left < b.right && b.left < rect.right && rect.top < b.bottom && b.top < rect.bottom)
            return nullptr;
    }
    return nullptr;
}

// Builds each level's zeroed full copy and pastes the blocks in the order they were written, so
// later blocks overwrite earlier ones. For example, a block at x = 2 in a 32-bit level goes to y *
// pitch + 8 in each row.
void Texture8::Materialize()
{
    const UINT bpp = BytesPerPixel(format_);
    for (LevelData& l : levels_) {
        l.bits.assign(size_t(l.pitch) * l.height, 0);
        for (const LevelData::Block& block : l.blocks) {
            const RECT& r = block.rect;
            for (LONG y = r.top; y < r.bottom; ++y)
                std::copy_n(block.bits.data() + size_t(y - r.top) * block.pitch, size_t(r.right - r.left) * bpp,
                            l.bits.data() + size_t(y) * l.pitch + size_t(r.left) * bpp);
        }
        l.blocks.clear();
    }
    unwritten_ = false;
}

HRESULT Texture8::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (locked == nullptr || level >= levels_.size())
        return D3DERR_INVALIDCALL;
    LevelData& l = levels_[level];
    // A level allows one lock at a time. The test switch can fail a lock before any state changes.
    if (l.locked || TestState().lock.Fails())
        return D3DERR_INVALIDCALL;
    RECT whole = {0, 0, LONG(l.width), LONG(l.height)};
    // A null rect locks the whole level. An empty, inverted or out-of-range rectangle is refused.
    const RECT& r = rect != nullptr ? *rect : whole;
    if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > whole.right
        || r.bottom > whole.bottom)
        return D3DERR_INVALIDCALL;
    const bool readOnly = (flags & D3DLOCK_READONLY) != 0;
    // Draws still waiting in a batch show the pixels as they were.
    if (!readOnly && link_->Device() != nullptr)
        link_->Device()->Flush();
    // While the pixels are not in memory, a lock inside one existing block is served from that
    // block, at the block's own pitch, so no full copy is needed.
    if (glOnly_ || unwritten_) {
        if (LevelData::Block* block = BlockHolding(l, r)) {
            const UINT bpp = BytesPerPixel(format_);
            l.locked = true;
            l.readOnly = readOnly;
            l.lockedBlock = true;
            locked->Pitch = INT(block->pitch);
            locked->pBits = block->bits.data() + size_t(r.top - block->rect.top) * block->pitch
                            + size_t(r.left - block->rect.left) * bpp;
            return D3D_OK;
        }
    }
    if ((glOnly_ || unwritten_) && !readOnly && (flags & D3DLOCK_DISCARD) != 0) {
        // What the lock covers is the caller's to write: a block of zeros.
        LevelData::Block block;
        block.rect = r;
        // The block's pitch is its own width rounded up to 4 bytes, apart from the level's pitch.
        block.pitch = RowPitch(format_, UINT(r.right - r.left));
        block.bits.assign(size_t(block.pitch) * UINT(r.bottom - r.top), 0);
        l.blocks.push_back(std::move(block));
        l.locked = true;
        l.readOnly = false;
        l.lockedBlock = true;
        locked->Pitch = INT(l.blocks.back().pitch);
        locked->pBits = l.blocks.back().bits.data();
        return D3D_OK;
    }
    // Otherwise the whole level must be in memory, and a failed read-back fails the lock.
    if (unwritten_)
        Materialize();
    else if (glOnly_ && !ReadBack())
        return D3DERR_INVALIDCALL;
    l.locked = true;
    l.readOnly = readOnly;
    l.lockedBlock = false;
    // Kept so that the unlock can widen the changed rectangle for Upload.
    l.lockedRect = r;
    locked->Pitch = INT(l.pitch);
    locked->pBits = l.bits.data() + size_t(r.top) * l.pitch + size_t(r.left) * BytesPerPixel(format_);
    return D3D_OK;
}

HRESULT Texture8::UnlockRect(UINT level)
{
    if (level >= levels_.size() || !levels_[level].locked)
        return D3DERR_INVALIDCALL;
    LevelData& l = levels_[level];
    l.locked = false;
    if (l.readOnly)
        return D3D_OK;
    // Any write marks the texture for upload at its next Bind. A block write needs no changed
    // rectangle, because Upload sends the block itself.
    dirty_ = true;
    if (!l.lockedBlock) {
        const RECT& r = l.lockedRect;
        RECT& c = l.changed;
        // An empty changed rectangle is replaced. Otherwise it grows to the bounding box, so
        // (0,0,4,4) and (8,8,10,10) give (0,0,10,10).
        if (c.right <= c.left || c.bottom <= c.top) {
            c = r;
        } else {
            c.left = std::min(c.left, r.left);
            c.top = std::min(c.top, r.top);
            c.right = std::max(c.right, r.right);
            c.bottom = std::max(c.bottom, r.bottom);
        }
    }
    return D3D_OK;
}

// Makes the memory copy complete and sets keepCopy_, so Bind keeps the copy from then on. False
// only when GL-held pixels cannot be read.
bool Texture8::ReadBack()
{
    if (unwritten_)
        Materialize();
    if (!glOnly_) {
        keepCopy_ = true;
        return true;
    }
    if (name_ == 0 || !link_->MakeCurrent())
        return false;
    // Blocks not yet in GL go there first; binding here is harmless, as
    // every draw binds its own textures.
    keepCopy_ = true;
    glBindTexture(GL_TEXTURE_2D, name_);
    Upload();
    const GlFormat gl = ToGl(format_);
    // Alignment 4 matches RowPitch's rounding, so each row from GL lands at l.pitch.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    for (size_t i = 0; i < levels_.size(); ++i) {
        LevelData& l = levels_[i];
        l.bits.assign(size_t(l.pitch) * l.height, 0);
        glGetTexImage(GL_TEXTURE_2D, GLint(i), gl.format, gl.type, l.bits.data());
    }
    glOnly_ = false;
    link_->RemoveGlOnly(this);
    return true;
}

void Texture8::Upload()
{
    const GlFormat gl = ToGl(format_);
    const UINT bpp = BytesPerPixel(format_);
    bool stillWriting = false;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t i = 0; i < levels_.size(); ++i) {
        LevelData& l = levels_[i];
        if (!uploaded_) {
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            // Whole-level uploads read the full copy, whose rows are 4-byte aligned.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // Recycled storage already has this shape, so it is filled with sub-images instead of
            // being allocated again.
            if (recycled_) {
                FillRecycled(GLint(i), l);
            } else {
                // Without bits the texture was never written: Mesa gives new
                // storage zeros, and the blocks follow.
                glTexImage2D(GL_TEXTURE_2D, GLint(i), gl.internal, GLsizei(l.width), GLsizei(l.height), 0,
                             gl.format, gl.type, l.bits.empty() ? nullptr : l.bits.data());
            }
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        } else if (l.changed.right > l.changed.left && l.changed.bottom > l.changed.top && !l.bits.empty()) {
            // Only the rows and columns that changed.
            const RECT& c = l.changed;
            // pitch / bpp is exact for every stored format, so with alignment 1 GL steps exactly
            // one stored row. Width 3 in R5G6B5 has pitch 8 and row length 4.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(l.pitch / bpp));
            glTexSubImage2D(GL_TEXTURE_2D, GLint(i), c.left, c.top, c.right - c.left, c.bottom - c.top, gl.format,
                            gl.type, l.bits.data() + size_t(c.top) * l.pitch + size_t(c.left) * bpp);
        }
        // Cleared on every path, because a whole-level upload has already sent any changes.
        l.changed = RECT{0, 0, 0, 0};
        // A block still being written stays, with those before it, for the
        // next bind after its unlock.
        if (l.locked && l.lockedBlock) {
            stillWriting = true;
            continue;
        }
        for (const LevelData::Block& block : l.blocks) {
            const RECT& r = block.rect;
            glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(block.pitch / bpp));
            glTexSubImage2D(GL_TEXTURE_2D, GLint(i), r.left, r.top, r.right - r.left, r.bottom - r.top, gl.format,
                            gl.type, block.bits.data());
        }
        l.blocks.clear();
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    uploaded_ = true;
    // Stays dirty only while a block is still being written, so the next Bind uploads it.
    dirty_ = stillWriting;
}

// Overwrites the last owner's pixels in recycled storage. It writes the full copy when there is
// one; otherwise it writes zeros everywhere but the largest block, which Upload writes next.
void Texture8::FillRecycled(GLint level, const LevelData& l)
{
    const GlFormat gl = ToGl(format_);
    const LONG w = LONG(l.width), h = LONG(l.height);
    if (!l.bits.empty()) {
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, gl.format, gl.type, l.bits.data());
        return;
    }
    const uint8_t* zeros = link_->Zeros(size_t(l.pitch) * l.height);
    if (zeros == nullptr) {
        // Fresh storage rather than the last owner's pixels.
        glTexImage2D(GL_TEXTURE_2D, level, gl.internal, w, h, 0, gl.format, gl.type, nullptr);
        return;
    }
    // The largest block's own copy covers its rectangle, unless a block
    // still being written keeps the blocks back. Without one, the rectangle
    // below the empty one is the whole level.
    RECT skip = {0, 0, 0, 0};
    auto area = [](const RECT& r) { return int64_t(r.right - r.left) * (r.bottom - r.top); };
    if (!(l.locked && l.lockedBlock))
        for (const LevelData::Block& block : l.blocks)
            if (area(block.rect) > area(skip))
                skip = block.rect;
    // The four bands around skip: above it, below it, left of it and right of it. For a 16 by 16
    // level with skip (4,4,8,8), they are rows 0 to 4, rows 8 to 16, a 4x4 piece on the left and
    // an 8x4 piece on the right. With skip empty, the second band is the whole level.
    const RECT around[4] = {{0, 0, w, skip.top},
                            {0, skip.bottom, w, h},
                            {0, skip.top, skip.left, skip.bottom},
                            {skip.right, skip.top, w, skip.bottom}};
    for (const RECT& r : around)
        if (area(r) > 0)
            glTexSubImage2D(GL_TEXTURE_2D, level, r.left, r.top, r.right - r.left, r.bottom - r.top, gl.format,
                            gl.type, zeros);
}

bool Texture8::Bind()
{
    // System-memory textures never get GL storage, and the caller sees false.
    if (pool_ == D3DPOOL_SYSTEMMEM)
        return false;
    if (name_ == 0) {
        // A released texture's storage of the same shape serves again; its
        // filters and addressing are set anew at this texture's first draw.
        name_ = link_->TakeRecycled(Shape());
        recycled_ = name_ != 0;
        if (!recycled_)
            glGenTextures(1, &name_);
        glBindTexture(GL_TEXTURE_2D, name_);
        if (!recycled_)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels_.size()) - 1);
        uploaded_ = false;
        // New or recycled storage has to receive the whole texture.
        dirty_ = true;
    } else {
        glBindTexture(GL_TEXTURE_2D, name_);
    }
    if (dirty_)
        Upload();
    // GL holds the pixels now; the copy in memory goes unless a lock read
    // them, or one is writing them.
    if (unwritten_) {
        // The full copy was never made, so the texture becomes glOnly directly. Any blocks still
        // being written stay for a later Upload.
        unwritten_ = false;
        glOnly_ = true;
        link_->AddGlOnly(this);
    } else if (!glOnly_ && !keepCopy_ && std::none_of(levels_.begin(), levels_.end(), [](const LevelData& l) { return l.locked; })) {
        // Swapping with an empty vector frees the capacity, which clear() would keep.
        for (LevelData& l : levels_)
            std::vector<uint8_t>().swap(l.bits);
        glOnly_ = true;
        link_->AddGlOnly(this);
    }
    return true;
}

DeviceLink::TextureShape Texture8::Shape() const
{
    // The key for recycling: base width, base height, level count and GL internal format must all
    // match.
    return {levels_[0].width, levels_[0].height, unsigned(levels_.size()), ToGl(format_).internal};
}

Texture8* AsTexture(IDirect3DBaseTexture8* texture)
{
    return dynamic_cast<Texture8*>(texture);
}

} // namespace compat_d3d8
