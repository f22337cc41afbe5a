// Internal to compat/d3d8: the GL entry points beyond OpenGL 1.1, fetched
// through SDL once a context exists (the system GL library exports only the
// old ones reliably).
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

namespace compat_d3d8 {

struct GlApi
{
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    void(APIENTRY* ClientActiveTexture)(GLenum texture) = nullptr;
    PFNGLBLENDEQUATIONPROC BlendEquation = nullptr;
    PFNGLGENFRAMEBUFFERSEXTPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC FramebufferTexture2D = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSEXTPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSEXTPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEREXTPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEEXTPROC RenderbufferStorage = nullptr;
    // Optional (EXT_framebuffer_blit): null when the GL lacks it.
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    // Optional (ARB_clip_control): only trusted when the context names the
    // extension.
    void(APIENTRY* ClipControl)(GLenum origin, GLenum depth) = nullptr;
};

// Loads the entry points with the current context; false when one is
// missing (no framebuffer objects, for instance).
bool LoadGlApi();
const GlApi& Gl();

} // namespace compat_d3d8
