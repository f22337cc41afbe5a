// The script function of the display: full screen or windowed.
#include "oru/script/ruby/global_functions.h"

#include <ruby.h>

#include "oru/core/singleton.h"
#include "oru/platform/platform.h"
#include "oru/script/ruby/ruby_glue.h"

namespace script {

namespace {

VALUE ScriptVideoSetFullscreen(VALUE, VALUE flag)
{
    const bool fullscreen = ruby::TruthArgument(flag);
    return ruby::Guarded([&] {
        core::Singleton<platform::Platform>::Instance()->SetFullscreen(fullscreen);
        return ruby::Nil();
    });
}

} // namespace

void DefineVideoFunctions()
{
    ruby::DefineGlobalFunction("video_set_fullscreen", &ScriptVideoSetFullscreen);
}

} // namespace script
