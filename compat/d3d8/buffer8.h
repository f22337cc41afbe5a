// Internal to compat/d3d8: vertex and index buffers live in memory; draws
// read them from there.
#pragma once

#include <cstdint>
#include <vector>

#include "compat/d3d8/d3d8.h"
#include "compat/d3d8/device_link.h"

namespace compat_d3d8 {

// The part both buffer kinds share: bytes, locking, a reference count.
class BufferStore
{
public:
    // The store starts as length zero bytes and keeps its device link for the buffer's whole life;
    // the reference count starts at one, the reference held by whoever created the buffer.
    BufferStore(DeviceLinkPtr link, UINT length) : link_(std::move(link)), bytes_(length, 0) {}

    // Both buffer interfaces forward their Lock and Unlock here, dropping the flags argument, so
    // lock flags have no effect on these buffers.
    HRESULT Lock(UINT offset, UINT size, BYTE** data);
    HRESULT Unlock();

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

protected:
    DeviceLinkPtr link_;
    // Protected so the AddRef overrides of both buffer kinds can raise it directly.
    ULONG refs_ = 1;

private:
    std::vector<uint8_t> bytes_;
    bool locked_ = false;
};

class VertexBuffer8 final : public IDirect3DVertexBuffer8, public BufferStore
{
public:
    VertexBuffer8(DeviceLinkPtr link, UINT length, DWORD fvf) : BufferStore(std::move(link), length), fvf_(fvf) {}

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD) override { return BufferStore::Lock(offset, size, data); }
    HRESULT Unlock() override { return BufferStore::Unlock(); }

    DWORD Fvf() const { return fvf_; }

private:
    // Private, so outside code cannot delete the buffer; ending it is left to the class's own
    // members.
    ~VertexBuffer8() override;
    DWORD fvf_;
};

class IndexBuffer8 final : public IDirect3DIndexBuffer8, public BufferStore
{
public:
    IndexBuffer8(DeviceLinkPtr link, UINT length, D3DFORMAT format)
        : BufferStore(std::move(link), length), format_(format)
    {
    }

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD) override { return BufferStore::Lock(offset, size, data); }
    HRESULT Unlock() override { return BufferStore::Unlock(); }

    D3DFORMAT Format() const { return format_; }
    // D3DFMT_INDEX32 reads four bytes per index; any other format, D3DFMT_INDEX16 included, is
    // read as two.
    UINT IndexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
    // Whole indices only: a 10-byte buffer of 16-bit indices counts 5, and a 10-byte buffer of
    // 32-bit indices counts 2, ignoring the trailing two bytes.
    UINT Count() const { return UINT(Bytes().size()) / IndexSize(); }
    uint32_t Index(UINT i) const;

private:
    ~IndexBuffer8() override;
    D3DFORMAT format_;
};

} // namespace compat_d3d8
