/*
 * Fetches the GL entry points the device needs through SDL into one table shared by all devices,
 * which Gl() hands out. Each required entry tries its core name, then an ARB or EXT name; the blit
 * and clip-control entries are optional. Gl() returns the table whether or not loading succeeded,
 * so callers rely on it only after LoadGlApi returned true.
 */
#include "compat/d3d8/gl_api.h"

namespace compat_d3d8 {

namespace {

GlApi api;
bool loaded = false;

template <class F>
bool Load(F& target, const char* name, const char* fallback = nullptr)
{
    // SDL hands back an untyped pointer; it is cast to the exact function type of the table's
    // field.
    target = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    if (target == nullptr && fallback != nullptr)
        target = reinterpret_cast<F>(SDL_GL_GetProcAddress(fallback));
    return target != nullptr;
}

} // namespace

bool LoadGlApi()
{
    // After one full success later calls return at once; after a failure each call tries again.
    if (loaded)
        return true;
    bool ok = true;
    ok &= Load(api.ActiveTexture, "glActiveTexture", "glActiveTextureARB");
    ok &= Load(api.ClientActiveTexture, "glClientActiveTexture", "glClientActiveTextureARB");
    ok &= Load(api.BlendEquation, "glBlendEquation", "glBlendEquationEXT");
    // The core names (ARB_framebuffer_object) first, the EXT ones otherwise;
    // the two share their tokens for everything used here.
    ok &= Load(api.GenFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT");
    ok &= Load(api.DeleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT");
    ok &= Load(api.BindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT");
    ok &= Load(api.FramebufferTexture2D, "glFramebufferTexture2D", "glFramebufferTexture2DEXT");
    ok &= Load(api.FramebufferRenderbuffer, "glFramebufferRenderbuffer", "glFramebufferRenderbufferEXT");
    ok &= Load(api.CheckFramebufferStatus, "glCheckFramebufferStatus", "glCheckFramebufferStatusEXT");
    ok &= Load(api.GenRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT");
    ok &= Load(api.DeleteRenderbuffers, "glDeleteRenderbuffers", "glDeleteRenderbuffersEXT");
    ok &= Load(api.BindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT");
    ok &= Load(api.RenderbufferStorage, "glRenderbufferStorage", "glRenderbufferStorageEXT");
    // Optional: a missing entry leaves a null pointer that users must test, without failing the
    // load.
    Load(api.BlitFramebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT");
    Load(api.ClipControl, "glClipControl");
    // On failure the table is left partly filled and loaded stays false.
    loaded = ok;
    return ok;
}

const GlApi& Gl()
{
    return api;
}

} // namespace compat_d3d8
