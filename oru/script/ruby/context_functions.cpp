// The script functions of the data context, whose values the screens show.
#include "oru/script/ruby/global_functions.h"

#include <string>

#include <ruby.h>

#include "oru/core/context.h"
#include "oru/core/singleton.h"
#include "oru/core/value.h"
#include "oru/script/ruby/ruby_glue.h"

namespace script {

namespace {

VALUE ScriptContextGet(VALUE, VALUE key)
{
    const std::string_view name = ruby::TextArgument(key);
    return ruby::Guarded([&] {
        const Value value = core::Singleton<core::Context>::Instance()->Get(std::string(name));
        return ruby::NewString(value.ToString());
    });
}

// Only a String value is kept as its text; any other value stores "".
VALUE ScriptContextSet(VALUE, VALUE key, VALUE value)
{
    const std::string_view name = ruby::TextArgument(key);
    return ruby::Guarded([&] {
        core::Singleton<core::Context>::Instance()->Set(std::string(name), Value(ruby::StringBytes(value)));
        return ruby::Nil();
    });
}

} // namespace

void DefineContextFunctions()
{
    ruby::DefineGlobalFunction("context_get", &ScriptContextGet);
    ruby::DefineGlobalFunction("context_set", &ScriptContextSet);
}

} // namespace script
