// The subset of Direct3D 8 the engine calls, on OpenGL 2.1 (fixed function).
// Numeric values are the documented ones; interfaces are reference-counted
// objects with AddRef and Release. Nothing here includes SDL or GL; see
// README.md for what is covered and how it maps onto GL.
#pragma once

#include <cstdint>

#include "compat/win32/windows.h"

// Callers pass this number to Direct3DCreate8, which checks it.
#define D3D_SDK_VERSION 220
// Ordinal of the first adapter, as passed to the adapter queries and to CreateDevice.
#define D3DADAPTER_DEFAULT 0
// Length in chars of the Driver and Description arrays of D3DADAPTER_IDENTIFIER8.
#define MAX_DEVICE_IDENTIFIER_STRING 512

// A packed 32-bit colour: alpha in bits 24 to 31, red 16 to 23, green 8 to 15, blue 0 to 7, as
// D3DCOLOR_ARGB builds it.
typedef DWORD D3DCOLOR;
// Each channel is masked to 8 bits before shifting, so an out-of-range argument cannot spill into
// its neighbour: D3DCOLOR_ARGB(0x80, 0x1FF, 0, 0) gives 0x80FF0000.
#define D3DCOLOR_ARGB(a, r, g, b) \
    ((D3DCOLOR)((((a) & 0xff) << 24) | (((r) & 0xff) << 16) | (((g) & 0xff) << 8) | ((b) & 0xff)))
// Alpha forced to 0xFF: D3DCOLOR_XRGB(255, 128, 0) is 0xFFFF8000.
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xff, r, g, b)

// ---- Results
#define D3D_OK S_OK
// Each failure code has its top bit set, so the FAILED test treats it as an error, while D3D_OK
// passes.
#define D3DERR_WRONGTEXTUREFORMAT ((HRESULT)0x88760818L)
#define D3DERR_NOTFOUND ((HRESULT)0x88760866L)
#define D3DERR_MOREDATA ((HRESULT)0x88760867L)
#define D3DERR_DEVICELOST ((HRESULT)0x88760868L)
#define D3DERR_DEVICENOTRESET ((HRESULT)0x88760869L)
#define D3DERR_NOTAVAILABLE ((HRESULT)0x8876086AL)
#define D3DERR_OUTOFVIDEOMEMORY ((HRESULT)0x8876017CL)
// Returned for arguments a call does not accept; the D3DX functions return it for a non-null
// palette, for example.
#define D3DERR_INVALIDCALL ((HRESULT)0x8876086CL)

// ---- Enumerations
enum D3DFORMAT : DWORD
{
    // The DWORD underlying type keeps the enumeration 32 bits wide, so a DWORD value such as
    // D3DX_DEFAULT can be compared against it; zero means no format chosen.
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    // Colour format names list channels from the most significant bits down: A8R8G8B8 has alpha in
    // the top byte, as in D3DCOLOR.
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_L8 = 50,
    // Depth and depth-stencil formats, named by bit counts: D24S8 has 24 depth bits and 8 stencil
    // bits in 32. The values are explicit, so the order of the list means nothing.
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D16 = 80,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    // Formats of buffers rather than pictures; IndexBuffer8 reads 4 bytes per index for INDEX32
    // and 2 otherwise.
    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
};

// The memory class requested at creation; D3DXCreateTextureFromFileInMemoryEx passes its pool to
// CreateTexture unchanged.
enum D3DPOOL : DWORD
{
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
};

// The values GetType reports: the vertex buffer returns 6 and the index buffer 7.
enum D3DRESOURCETYPE : DWORD
{
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

enum D3DDEVTYPE : DWORD
{
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
};

// Only the value for no multisampling is declared.
enum D3DMULTISAMPLE_TYPE : DWORD
{
    D3DMULTISAMPLE_NONE = 0,
};

// The numbering starts at one, so zero is not a valid swap effect.
enum D3DSWAPEFFECT : DWORD
{
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_COPY_VSYNC = 4,
};

// Only the mono type is declared, for GetBackBuffer.
enum D3DBACKBUFFER_TYPE : DWORD
{
    D3DBACKBUFFER_TYPE_MONO = 0,
};

// For primitiveCount n, a list reads 3n vertices (triangles) or 2n (lines), a triangle strip or
// fan reads n + 2, and a line strip reads n + 1; four strip triangles use 6 vertices.
enum D3DPRIMITIVETYPE : DWORD
{
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// The world slot is numbered 256, not 4, so a table indexed directly by these values needs 257
// entries.
enum D3DTRANSFORMSTATETYPE : DWORD
{
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_WORLD = 256,
};

// Render state numbers are sparse, from 7 up to 171, so a table keyed by value has gaps between
// them.
enum D3DRENDERSTATETYPE : DWORD
{
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_COLORVERTEX = 141,
    D3DRS_CLIPPLANEENABLE = 152,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_BLENDOP = 171,
};

enum D3DZBUFFERTYPE : DWORD
{
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
};

enum D3DFILLMODE : DWORD
{
    D3DFILL_POINT = 1,
    D3DFILL_WIREFRAME = 2,
    D3DFILL_SOLID = 3,
};

enum D3DSHADEMODE : DWORD
{
    D3DSHADE_FLAT = 1,
    D3DSHADE_GOURAUD = 2,
};

// Factors for D3DRS_SRCBLEND and D3DRS_DESTBLEND; SRCALPHASAT is the smaller of source alpha and
// one minus destination alpha.
enum D3DBLEND : DWORD
{
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
};

// Values for D3DRS_BLENDOP: REVSUBTRACT is destination minus source, and MIN and MAX take the
// smaller or larger of the two.
enum D3DBLENDOP : DWORD
{
    D3DBLENDOP_ADD = 1,
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
};

// Comparisons for D3DRS_ZFUNC, D3DRS_ALPHAFUNC and D3DRS_STENCILFUNC; they are numbered from one,
// so zero is none of them.
enum D3DCMPFUNC : DWORD
{
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

// Values for D3DRS_CULLMODE: CW removes triangles whose vertices appear clockwise on screen, CCW
// those that appear counter-clockwise.
enum D3DCULL : DWORD
{
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
};

// INCRSAT and DECRSAT clamp at the ends of the stencil range, while INCR and DECR wrap around.
enum D3DSTENCILOP : DWORD
{
    D3DSTENCILOP_KEEP = 1,
    D3DSTENCILOP_ZERO = 2,
    D3DSTENCILOP_REPLACE = 3,
    D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5,
    D3DSTENCILOP_INVERT = 6,
    D3DSTENCILOP_INCR = 7,
    D3DSTENCILOP_DECR = 8,
};

// Per-stage texture states, numbered with gaps (7 to 10, and 12), so a table keyed by value needs
// 19 entries.
enum D3DTEXTURESTAGESTATETYPE : DWORD
{
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_BORDERCOLOR = 15,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
};

// Stage operations; 9 and 11 are not declared. MODULATE2X doubles the product of the two arguments
// and MODULATE4X quadruples it.
enum D3DTEXTUREOP : DWORD
{
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_SUBTRACT = 10,
    D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13,
    D3DTOP_BLENDFACTORALPHA = 14,
};

// Texture stage arguments: a source, optionally with modifiers.
#define D3DTA_SELECTMASK 0x0000000f
// The low four bits, taken with D3DTA_SELECTMASK, pick the source; DIFFUSE is zero, so an argument
// of 0 means the diffuse colour.
#define D3DTA_DIFFUSE 0x00000000
#define D3DTA_CURRENT 0x00000001
#define D3DTA_TEXTURE 0x00000002
#define D3DTA_TFACTOR 0x00000003
#define D3DTA_SPECULAR 0x00000004
// Modifiers are OR-ed above the mask: D3DTA_TEXTURE | D3DTA_COMPLEMENT is 0x12, one minus the
// texture colour, and masking it with D3DTA_SELECTMASK still gives D3DTA_TEXTURE.
#define D3DTA_COMPLEMENT 0x00000010
// Copies the alpha into every colour channel of the argument.
#define D3DTA_ALPHAREPLICATE 0x00000020

// Addressing for D3DTSS_ADDRESSU and D3DTSS_ADDRESSV; BORDER takes D3DTSS_BORDERCOLOR for
// coordinates outside 0 to 1.
enum D3DTEXTUREADDRESS : DWORD
{
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
};

// Filters for D3DTSS_MAGFILTER, D3DTSS_MINFILTER and D3DTSS_MIPFILTER; NONE is zero, and as a mip
// filter it means no mipmapping.
enum D3DTEXTUREFILTERTYPE : DWORD
{
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
};

// ---- Flags
#define D3DCREATE_FPU_PRESERVE 0x00000002L
// Behaviour flags for CreateDevice, combined by OR.
#define D3DCREATE_MULTITHREADED 0x00000004L
#define D3DCREATE_PUREDEVICE 0x00000010L
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020L
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040L
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000080L

// Flag for GetAdapterIdentifier that skips filling the WHQLLevel field.
#define D3DENUM_NO_WHQL_LEVEL 0x00000002L

// Usage bits, combined by OR; D3DXCreateTextureFromFileInMemoryEx passes its usage to
// CreateTexture unchanged.
#define D3DUSAGE_RENDERTARGET 0x00000001L
#define D3DUSAGE_DEPTHSTENCIL 0x00000002L
#define D3DUSAGE_WRITEONLY 0x00000008L
#define D3DUSAGE_DYNAMIC 0x00000200L

// D3DXLoadSurfaceFromFileInMemory locks with D3DLOCK_DISCARD because it overwrites the whole
// rectangle; the buffer Lock overrides ignore these flags.
#define D3DLOCK_READONLY 0x00000010L
#define D3DLOCK_NOSYSLOCK 0x00000800L
#define D3DLOCK_NOOVERWRITE 0x00001000L
#define D3DLOCK_DISCARD 0x00002000L

// Selects which buffers Clear touches, combined by OR: D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER is 3.
#define D3DCLEAR_TARGET 0x00000001L
#define D3DCLEAR_ZBUFFER 0x00000002L
#define D3DCLEAR_STENCIL 0x00000004L

#define D3DPRESENT_RATE_DEFAULT 0x00000000
#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000L
// ONE waits for one vertical blank per Present, IMMEDIATE (the top bit) does not wait, and DEFAULT
// is zero.
#define D3DPRESENT_INTERVAL_ONE 0x00000001L
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000L

// Mask bits for D3DRS_COLORWRITEENABLE: 0xF writes all four channels, and 0x7 leaves alpha
// untouched.
#define D3DCOLORWRITEENABLE_RED (1L << 0)
#define D3DCOLORWRITEENABLE_GREEN (1L << 1)
#define D3DCOLORWRITEENABLE_BLUE (1L << 2)
#define D3DCOLORWRITEENABLE_ALPHA (1L << 3)

// Mask bits for D3DRS_CLIPPLANEENABLE; bit i enables the plane set by SetClipPlane(i), so 0x5
// enables planes 0 and 2.
#define D3DCLIPPLANE0 (1 << 0)
#define D3DCLIPPLANE1 (1 << 1)
#define D3DCLIPPLANE2 (1 << 2)
#define D3DCLIPPLANE3 (1 << 3)
#define D3DCLIPPLANE4 (1 << 4)
#define D3DCLIPPLANE5 (1 << 5)

// Flexible vertex format bits (the fixed-function vertex layouts).
#define D3DFVF_XYZ 0x002
// Pretransformed positions: x, y, z and a reciprocal w given in screen space, so no transform
// applies to them.
#define D3DFVF_XYZRHW 0x004
#define D3DFVF_NORMAL 0x010
// D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 is 0x142, with a 12-byte position, a 4-byte colour and
// an 8-byte coordinate pair: a 24-byte vertex.
#define D3DFVF_DIFFUSE 0x040
#define D3DFVF_SPECULAR 0x080
// The count of texture coordinate sets sits in bits 8 to 11: (fvf & D3DFVF_TEXCOUNT_MASK) >>
// D3DFVF_TEXCOUNT_SHIFT gives 2 for D3DFVF_TEX2.
#define D3DFVF_TEXCOUNT_MASK 0xf00
#define D3DFVF_TEXCOUNT_SHIFT 8
#define D3DFVF_TEX0 0x000
#define D3DFVF_TEX1 0x100
#define D3DFVF_TEX2 0x200

// ---- Records
// The driver version as two 32-bit halves (the platform's 64-bit integer).
union D3DDRIVERVERSION
{
    // The anonymous struct overlays QuadPart; on a little-endian host LowPart is its low 32 bits
    // and HighPart its high 32.
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    };
    int64_t QuadPart;
};

struct D3DADAPTER_IDENTIFIER8
{
    // Fixed char arrays rather than pointers, so the whole record can be copied by value.
    char Driver[MAX_DEVICE_IDENTIFIER_STRING];
    char Description[MAX_DEVICE_IDENTIFIER_STRING];
    D3DDRIVERVERSION DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    DWORD WHQLLevel;
};

struct D3DDISPLAYMODE
{
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS
{
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    // One of the D3DPRESENT_INTERVAL_* values.
    UINT FullScreen_PresentationInterval;
};

// The capabilities this stand-in reports; the rest of the platform's record
// is left out.
struct D3DCAPS8
{
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxSimultaneousTextures;
    DWORD MaxUserClipPlanes;
    DWORD MaxPrimitiveCount;
    DWORD MaxVertexIndex;
    DWORD MaxStreams;
    DWORD MaxStreamStride;
};

struct D3DLOCKED_RECT
{
    // Pitch is the byte distance from one row's start to the next, which may exceed width times
    // bytes per pixel; Store in d3dx8.cpp steps its rows by it.
    INT Pitch;
    void* pBits;
};

struct D3DSURFACE_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    UINT Width;
    UINT Height;
};

struct D3DRECT
{
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

// Row-vector matrix: a point is a row (x, y, z, 1) multiplied from the left,
// so the translation stands in the fourth row (_41, _42, _43).
struct D3DMATRIX
{
    union
    {
        struct
        {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        // m[i][j] names the same float as the (i+1)(j+1) field: m[3][0] is _41, the x translation.
        float m[4][4];
    };
};

// ---- Interfaces
struct IDirect3DDevice8;

struct IUnknown
{
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected, so code holding an interface pointer cannot delete the object and must call
    // Release instead; no QueryInterface is declared.
    virtual ~IUnknown() = default;
};

// Buffers and textures derive from this and report their kind through GetType.
struct IDirect3DResource8 : IUnknown
{
    virtual D3DRESOURCETYPE GetType() = 0;
};

// A surface derives from IUnknown directly, not from IDirect3DResource8, so it has no GetType.
struct IDirect3DSurface8 : IUnknown
{
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // LockRect and UnlockRect pair up; D3DXLoadSurfaceFromFileInMemory unlocks right after
    // writing, whether or not the write succeeded.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

struct IDirect3DBaseTexture8 : IDirect3DResource8
{
    virtual DWORD GetLevelCount() = 0;
};

struct IDirect3DTexture8 : IDirect3DBaseTexture8
{
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    // The surface shares the texture's reference count.
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) = 0;
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
};

struct IDirect3DVertexBuffer8 : IDirect3DResource8
{
    virtual HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
};

struct IDirect3DIndexBuffer8 : IDirect3DResource8
{
    virtual HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
};

struct IDirect3DDevice8 : IUnknown
{
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS8* caps) = 0;
    virtual HRESULT SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface8* bitmap) = 0;
    virtual BOOL ShowCursor(BOOL show) = 0;
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) = 0;
    // The last two arguments (another window, a dirty region) must be null.
    virtual HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                            const void* dirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** backBuffer) = 0;

    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DTexture8** texture) = 0;
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** buffer) = 0;
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer8** buffer) = 0;

    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // count and rects pick the rectangles to clear; z and stencil are the values written when the
    // matching D3DCLEAR flags are set.
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;

    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    // The state's matrix becomes matrix × state (the given one applies first).
    virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    // Planes in world space: points with a·x + b·y + c·z + d >= 0 are kept.
    virtual HRESULT SetClipPlane(DWORD index, const float* plane) = 0;
    virtual HRESULT GetClipPlane(DWORD index, float* plane) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;

    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) = 0;
    virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;

    // The vertex "shader" is a flexible vertex format (D3DFVF_* bits).
    virtual HRESULT SetVertexShader(DWORD fvf) = 0;
    virtual HRESULT GetVertexShader(DWORD* fvf) = 0;
    // stride is the byte distance between consecutive vertices in the buffer.
    virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) = 0;
    // baseVertexIndex is added to each index read from the buffer before it selects a vertex of
    // the stream.
    virtual HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) = 0;

    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
    // minIndex and vertexCount bound the range of vertices the indices reach; startIndex counts
    // indices, not bytes.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                         UINT primitiveCount) = 0;
    // Draws from the caller's memory: two list triangles with stride 24 read 6 vertices, 144
    // bytes.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                    UINT stride) = 0;
};

// The object Direct3DCreate8 returns; it enumerates adapters and their modes and creates the
// device.
struct IDirect3D8 : IUnknown
{
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier) = 0;
    // EnumAdapterModes takes mode from 0 to GetAdapterModeCount(adapter) - 1.
    virtual UINT GetAdapterModeCount(UINT adapter) = 0;
    virtual HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) = 0;
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) = 0;
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) = 0;
};

// Pointer aliases under the platform's LP names.
typedef IDirect3D8* LPDIRECT3D8;
typedef IDirect3DDevice8* LPDIRECT3DDEVICE8;
typedef IDirect3DBaseTexture8* LPDIRECT3DBASETEXTURE8;
typedef IDirect3DTexture8* LPDIRECT3DTEXTURE8;
typedef IDirect3DSurface8* LPDIRECT3DSURFACE8;
typedef IDirect3DVertexBuffer8* LPDIRECT3DVERTEXBUFFER8;
typedef IDirect3DIndexBuffer8* LPDIRECT3DINDEXBUFFER8;

// The Direct3D object; null when the SDK version is not 220 or no video
// driver works.
IDirect3D8* WINAPI Direct3DCreate8(UINT sdkVersion);
