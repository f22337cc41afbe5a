// The script function of the translated texts.
#include "oru/script/ruby/global_functions.h"

#include <string>

#include <ruby.h>

#include "oru/core/singleton.h"
#include "oru/script/ruby/ruby_glue.h"
#include "oru/xml/localization.h"

namespace script {

namespace {

VALUE ScriptLocalize(VALUE, VALUE key)
{
    const std::string_view name = ruby::TextArgument(key);
    // The key is converted outside Guarded, so a non-String raises TypeError in the script; the
    // localization's message for the key comes back as a new String.
    return ruby::Guarded([&] {
        return ruby::NewString(core::Singleton<gui::Localization>::Instance()->GetMessage(std::string(name)));
    });
}

} // namespace

void DefineLocalizationFunctions()
{
    ruby::DefineGlobalFunction("localize", &ScriptLocalize);
}

} // namespace script
