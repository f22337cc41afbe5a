// The script functions of the configuration store.
#include "oru/script/ruby/global_functions.h"

#include <string>

#include <ruby.h>

#include "oru/core/singleton.h"
#include "oru/core/value.h"
#include "oru/script/ruby/ruby_glue.h"
#include "settings/config.h"

namespace script {

namespace {

// The store refuses settings that would not stay one line, with a log line.
VALUE ScriptConfigSet(VALUE, VALUE key, VALUE value)
{
    const std::string_view name = ruby::TextArgument(key);
    const std::string_view text = ruby::TextArgument(value);
    return ruby::Guarded([&] {
        core::Singleton<Config>::Instance()->Set(std::string(name), Value(std::string(text)));
        return ruby::Nil();
    });
}

VALUE ScriptConfigGet(VALUE, VALUE key)
{
    const std::string_view name = ruby::TextArgument(key);
    return ruby::Guarded([&] {
        const Value value = core::Singleton<Config>::Instance()->Get(std::string(name));
        return ruby::NewString(value.ToString());
    });
}

} // namespace

void DefineConfigFunctions()
{
    ruby::DefineGlobalFunction("config_get", &ScriptConfigGet);
    ruby::DefineGlobalFunction("config_set", &ScriptConfigSet);
}

} // namespace script
