// The subset of D3DX8 the engine calls: the left-handed orthographic
// projection, picture decoding (PNG and JPEG, through SDL2_image) and reading
// a picture file's size from its header.
#pragma once

#include "compat/d3d8/d3d8.h"

#define D3DX_DEFAULT ((UINT)-1)

#define D3DX_FILTER_NONE (1 << 0)
#define D3DX_FILTER_POINT (2 << 0)
#define D3DX_FILTER_LINEAR (3 << 0)

#define D3DXERR_INVALIDDATA ((HRESULT)0x88760B59L)

enum D3DXIMAGE_FILEFORMAT : DWORD
{
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

struct D3DXIMAGE_INFO
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct D3DXMATRIX : D3DMATRIX
{
    D3DXMATRIX() = default;
    D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
               float m32, float m33, float m34, float m41, float m42, float m43, float m44);

    float& operator()(UINT row, UINT column) { return m[row][column]; }
    float operator()(UINT row, UINT column) const { return m[row][column]; }
    // Row-vector product: (a * b) applies a first, then b.
    D3DXMATRIX operator*(const D3DXMATRIX& other) const;
};

D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
D3DXMATRIX* WINAPI D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m);
// x from left to right and y from bottom to top map to -1..1, z from near to
// far maps to 0..1.
D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                              float zNear, float zFar);

// Size and kind of a PNG or JPEG file, read from its header without decoding.
HRESULT WINAPI D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT size, D3DXIMAGE_INFO* info);

// Decodes a PNG or JPEG file into a new texture of one level. Width and
// height D3DX_DEFAULT take the file's own size; a larger texture keeps the
// picture in its top-left corner with transparent black around it (no
// scaling). Format D3DFMT_UNKNOWN or D3DX_DEFAULT means A8R8G8B8. A non-zero
// colour key turns pixels of that opaque colour into transparent black. The
// palette must be null. Pictures larger than the device's texture size are
// refused from their header, before anything is decoded.
HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(LPDIRECT3DDEVICE8 device, LPCVOID data, UINT size, UINT width,
                                                   UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                                   D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                                   D3DCOLOR colorKey, D3DXIMAGE_INFO* sourceInfo, void* palette,
                                                   LPDIRECT3DTEXTURE8* texture);

// Decodes a PNG or JPEG file straight into a rectangle of a surface (null:
// the whole surface), converting once to the surface's format: the picture
// at the rectangle's top left, no scaling, transparent black where the
// rectangle is larger. The source rectangle must be null (the whole
// picture), the palette null; the colour key and the size limit are those of
// D3DXCreateTextureFromFileInMemoryEx. The surface is locked discarding the
// rectangle, which the picture overwrites.
HRESULT WINAPI D3DXLoadSurfaceFromFileInMemory(LPDIRECT3DSURFACE8 surface, const void* palette, const RECT* destRect,
                                               LPCVOID data, UINT size, const RECT* sourceRect, DWORD filter,
                                               D3DCOLOR colorKey, D3DXIMAGE_INFO* sourceInfo);
