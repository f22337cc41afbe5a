// The script functions of the player profiles: thin calls into Users.
#include "oru/script/ruby/global_functions.h"

#include <string>

#include <ruby.h>

#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/value.h"
#include "oru/script/ruby/ruby_glue.h"
#include "settings/user.h"
#include "settings/users.h"

namespace script {

namespace {

Users* Profiles()
{
    return core::Singleton<Users>::Instance();
}

VALUE ScriptUserAdd(VALUE, VALUE name)
{
    const std::string_view text = ruby::TextArgument(name);
    return ruby::Guarded([&] {
        // The new User is owned by the core::ptr handed to Add.
        Profiles()->Add(core::ptr<User>(new User(std::string(text))));
        return ruby::Nil();
    });
}

VALUE ScriptUserExists(VALUE, VALUE name)
{
    const std::string_view text = ruby::TextArgument(name);
    return ruby::Guarded([&] {
        // Compares each known name byte for byte with the view and stops at the first match: with
        // names ann and bo, user_exists?("bo") answers true on the second.
        for (const std::string& known : Profiles()->GetNames()) {
            if (known == text)
                return ruby::Bool(true);
        }
        return ruby::Bool(false);
    });
}

VALUE ScriptUserDelete(VALUE, VALUE name)
{
    const std::string_view text = ruby::TextArgument(name);
    return ruby::Guarded([&] {
        Profiles()->Delete(std::string(text));
        return ruby::Nil();
    });
}

VALUE ScriptUserSelect(VALUE, VALUE name)
{
    // nil is tested before TextArgument, so user_select(nil) answers nil and selects nothing
    // instead of raising TypeError; other non-Strings still go through to_str or raise.
    if (NIL_P(name))
        return Qnil;
    const std::string_view text = ruby::TextArgument(name);
    return ruby::Guarded([&] {
        Profiles()->Select(std::string(text));
        return ruby::Nil();
    });
}

VALUE ScriptUserlistEmpty(VALUE)
{
    // userlist_empty and userlist_size both read the list that GetNames answers.
    return ruby::Guarded([] { return ruby::Bool(Profiles()->GetNames().empty()); });
}

VALUE ScriptUserlistSize(VALUE)
{
    return ruby::Guarded([] { return ruby::NewInteger(static_cast<long long>(Profiles()->GetNames().size())); });
}

VALUE ScriptUserlistSelected(VALUE)
{
    return ruby::Guarded([] {
        const core::ptr<User> player = Profiles()->GetSelected();
        // nil, not an empty String, when no player is selected.
        return player ? ruby::NewString(player->GetName()) : ruby::Nil();
    });
}

// Without a selected player there is nowhere to keep the option.
VALUE ScriptSeluserSetOption(VALUE, VALUE key, VALUE value)
{
    const std::string_view name = ruby::TextArgument(key);
    const std::string_view text = ruby::TextArgument(value);
    return ruby::Guarded([&] {
        Users* users = Profiles();
        const core::ptr<User> player = users->GetSelected();
        if (!player) {
            // The attempt is logged with its key, and the script still gets nil.
            core::GetLog().Printf("seluser_set_option: no player selected for %s", std::string(name).c_str());
            return ruby::Nil();
        }
        // The option is stored as text, and Commit follows each successful Set.
        player->Set(std::string(name), Value(std::string(text)));
        users->Commit();
        return ruby::Nil();
    });
}

VALUE ScriptSeluserGetOption(VALUE, VALUE key)
{
    const std::string_view name = ruby::TextArgument(key);
    return ruby::Guarded([&] {
        const core::ptr<User> player = Profiles()->GetSelected();
        // Unlike userlist_selected, a missing player gives an empty String here, not nil.
        return ruby::NewString(player ? player->Get(std::string(name)).ToString() : std::string());
    });
}

} // namespace

void DefineUserFunctions()
{
    using ruby::DefineGlobalFunction;
    // user_exists? keeps its question mark, which Ruby allows at the end of a method name.
    DefineGlobalFunction("user_add", &ScriptUserAdd);
    DefineGlobalFunction("user_exists?", &ScriptUserExists);
    DefineGlobalFunction("user_delete", &ScriptUserDelete);
    DefineGlobalFunction("user_select", &ScriptUserSelect);
    DefineGlobalFunction("userlist_empty", &ScriptUserlistEmpty);
    DefineGlobalFunction("userlist_size", &ScriptUserlistSize);
    DefineGlobalFunction("userlist_selected", &ScriptUserlistSelected);
    DefineGlobalFunction("seluser_set_option", &ScriptSeluserSetOption);
    DefineGlobalFunction("seluser_get_option", &ScriptSeluserGetOption);
}

} // namespace script
