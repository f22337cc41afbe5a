#include "oru/script/ruby/global_functions.h"

#include <cstdint>
#include <string>

#include <ruby.h>

#include "oru/core/functor_registry.h"
#include "oru/core/log.h"
#include "oru/effects/effect_layer.h"
#include "oru/io/loader.h"
#include "oru/script/engine.h"
#include "oru/script/ruby/engine_ruby.h"
#include "oru/script/ruby/ruby_glue.h"
#include "oru/script/ruby/screen_functions.h"
#include "settings/level_set.h"

// Every function here and in the subjects' files has the same three steps:
// convert the arguments (a wrong type raises TypeError into the script
// before any C++ object is built), do the work inside Guarded, build the
// result with a helper that never raises.

namespace script {

namespace {

using ruby::Guarded;
using ruby::Nil;
using ruby::TextArgument;

// log(message): the text as one line; anything but a String logs nothing.
VALUE ScriptLog(VALUE, VALUE message)
{
    if (!ruby::IsString(message))
        return Qnil;
    return Guarded([&] {
        core::GetLog().Print(ruby::StringBytes(message));
        return Nil();
    });
}

// require(name): reads the named data file through the loader and evaluates
// it at top level, again on every call. Errors inside the file are logged by
// that evaluation and the caller goes on; a file that cannot be opened
// raises LoadError in the caller.
VALUE ScriptRequire(VALUE, VALUE name)
{
    if (!ruby::IsString(name))
        return Qnil;
    bool loaded = false;
    ruby::Guarded([&] {
        const std::string fileName = ruby::StringBytes(name);
        core::GetLog().Printf("require: loading %s", fileName.c_str());
        const core::ptr<io::IStream> stream = core::Singleton<io::Loader>::Instance()->Open(fileName);
        if (!stream) {
            core::GetLog().Printf("require: Error: Can't load %s", fileName.c_str());
            // The script is the file the game lacks, not the screen that
            // runs it: it is told first, as missing like any other file.
            core::ReportMissingFile(fileName);
            core::Singleton<Engine>::Instance()->NoteError(fileName + ": cannot be opened");
            return ruby::Nil();
        }
        std::string text;
        if (stream->CanRead()) {
            text.resize(stream->Size());
            text.resize(stream->Read(text.data(), static_cast<std::uint32_t>(text.size())));
        }
        // Errors in the file are noted with its name, for the screen that required it.
        Engine* engine = core::Singleton<Engine>::Instance();
        if (auto* interpreter = dynamic_cast<EngineRuby*>(engine->GetImplementation()))
            interpreter->EvalFile(fileName, text);
        else
            engine->Eval(text);
        loaded = true;
        return ruby::Nil();
    });
    if (!loaded)
        rb_raise(rb_eLoadError, "cannot load such file -- %" PRIsVALUE, name);
    RB_GC_GUARD(name);
    return Qnil;
}

// ---- Commands and the level set ---------------------------------------------

VALUE ScriptCallFunctor(VALUE, VALUE expression)
{
    const std::string_view text = TextArgument(expression);
    return Guarded([&] {
        const std::string parsed(text);
        const core::ptr<core::Functor> functor = core::Singleton<core::FunctorRegistry>::Instance()->Parse(parsed);
        if (!functor)
            core::GetLog().Printf("Error: no functor '%s'", parsed.c_str());
        else
            (*functor)();
        return Nil();
    });
}

VALUE ScriptChangeLevelset(VALUE, VALUE file)
{
    const std::string_view name = TextArgument(file);
    return Guarded([&] {
        core::Singleton<LevelSet>::Instance()->Load(std::string(name));
        return Nil();
    });
}

// ---- Desktop and effects ----------------------------------------------------

// Changing the desktop is not the game's business: the arguments are
// checked and nothing else happens.
VALUE ScriptWallpaperSet(VALUE, VALUE file, VALUE mode)
{
    TextArgument(file);
    TextArgument(mode);
    return Qnil;
}

VALUE ScriptStopMouseEffect(VALUE)
{
    return Guarded([&] {
        effects::EffectLayer::Instance()->StopMouseEffect();
        return Nil();
    });
}

} // namespace

void DefineGlobalFunctions()
{
    ruby::DefineGlobalFunction("log", &ScriptLog);
    ruby::DefineGlobalFunction("require", &ScriptRequire);
    DefineScreenFunctions();
    ruby::DefineGlobalFunction("call_functor", &ScriptCallFunctor);
    ruby::DefineGlobalFunction("change_levelset", &ScriptChangeLevelset);
    DefineUserFunctions();
    DefineAudioFunctions();
    DefineVideoFunctions();
    DefineContextFunctions();
    DefineConfigFunctions();
    DefineScoreFunctions();
    DefineLocalizationFunctions();
    ruby::DefineGlobalFunction("wallpaper_set", &ScriptWallpaperSet);
    ruby::DefineGlobalFunction("stop_mouse_effect", &ScriptStopMouseEffect);
}

} // namespace script
