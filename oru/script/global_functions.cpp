#include "oru/script/global_functions.h"

#include <string>

#include <ruby.h>

#include "oru/core/log.h"
#include "oru/io/loader.h"
#include "oru/script/engine.h"
#include "oru/script/ruby_glue.h"

namespace script {

namespace {

core::Log* Logger()
{
    return core::Singleton<core::Log>::Instance();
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
        Logger()->Printf("require: loading %s", fileName.c_str());
        const core::ptr<io::IStream> stream = core::Singleton<io::Loader>::Instance()->Open(fileName);
        if (!stream) {
            Logger()->Printf("require: Error: Can't load %s", fileName.c_str());
            return ruby::Nil();
        }
        std::string text;
        if (stream->CanRead()) {
            text.resize(stream->Size());
            text.resize(stream->Read(text.data(), static_cast<std::uint32_t>(text.size())));
        }
        core::Singleton<Engine>::Instance()->Eval(text);
        loaded = true;
        return ruby::Nil();
    });
    if (!loaded)
        rb_raise(rb_eLoadError, "cannot load such file -- %" PRIsVALUE, name);
    RB_GC_GUARD(name);
    return Qnil;
}

} // namespace

void DefineGlobalFunctions()
{
    ruby::DefineGlobalFunction("require", &ScriptRequire);
}

} // namespace script
