#include "oru/script/ruby/global_functions.h"

#include <ctime>
#include <string>
#include <vector>

#include <ruby.h>

#include "oru/audio/device.h"
#include "oru/audio/sample_manager.h"
#include "oru/core/context.h"
#include "oru/core/functor_registry.h"
#include "oru/core/log.h"
#include "oru/effects/effect_layer.h"
#include "oru/io/loader.h"
#include "oru/platform/platform.h"
#include "oru/script/engine.h"
#include "oru/script/ruby/ruby_glue.h"
#include "oru/script/ruby/screen_functions.h"
#include "oru/xml/localization.h"
#include "settings/config.h"
#include "settings/level_set.h"
#include "settings/score_table.h"
#include "settings/user.h"
#include "settings/users.h"

// Every function here has the same three steps: convert the arguments (a
// wrong type raises TypeError into the script before any C++ object is
// built), do the work inside Guarded, build the result.

namespace script {

namespace {

using ruby::Guarded;
using ruby::Nil;
using ruby::TextArgument;

Users* Profiles()
{
    return core::Singleton<Users>::Instance();
}

audio::Device* Sound()
{
    return core::Singleton<audio::Device>::Instance();
}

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

// ---- Player profiles ----------------------------------------------------------

VALUE ScriptUserAdd(VALUE, VALUE name)
{
    const std::string_view text = TextArgument(name);
    return Guarded([&] {
        Profiles()->Add(core::ptr<User>(new User(std::string(text))));
        return Nil();
    });
}

VALUE ScriptUserExists(VALUE, VALUE name)
{
    const std::string_view text = TextArgument(name);
    return Guarded([&] {
        for (const std::string& known : Profiles()->GetNames()) {
            if (known == text)
                return ruby::Bool(true);
        }
        return ruby::Bool(false);
    });
}

VALUE ScriptUserDelete(VALUE, VALUE name)
{
    const std::string_view text = TextArgument(name);
    return Guarded([&] {
        Profiles()->Delete(std::string(text));
        return Nil();
    });
}

VALUE ScriptUserSelect(VALUE, VALUE name)
{
    if (NIL_P(name))
        return Qnil;
    const std::string_view text = TextArgument(name);
    return Guarded([&] {
        Profiles()->Select(std::string(text));
        return Nil();
    });
}

VALUE ScriptUserlistEmpty(VALUE)
{
    return Guarded([&] { return ruby::Bool(Profiles()->GetNames().empty()); });
}

VALUE ScriptUserlistSize(VALUE)
{
    std::size_t count = 0;
    Guarded([&] {
        count = Profiles()->GetNames().size();
        return Nil();
    });
    return ruby::NewInteger(static_cast<long long>(count));
}

VALUE ScriptUserlistSelected(VALUE)
{
    bool selected = false;
    std::string name;
    Guarded([&] {
        if (const core::ptr<User> player = Profiles()->GetSelected()) {
            selected = true;
            name = player->GetName();
        }
        return Nil();
    });
    // The text leaves this frame before the String is made, so a failed
    // allocation cannot jump over it.
    return selected ? ruby::NewString(name) : Qnil;
}

// Without a selected player there is nowhere to keep the option.
VALUE ScriptSeluserSetOption(VALUE, VALUE key, VALUE value)
{
    const std::string_view name = TextArgument(key);
    const std::string_view text = TextArgument(value);
    return Guarded([&] {
        Users* users = Profiles();
        const core::ptr<User> player = users->GetSelected();
        if (!player) {
            core::GetLog().Printf("seluser_set_option: no player selected for %s", std::string(name).c_str());
            return Nil();
        }
        player->Set(std::string(name), Value(std::string(text)));
        users->Commit();
        return Nil();
    });
}

VALUE ScriptSeluserGetOption(VALUE, VALUE key)
{
    const std::string_view name = TextArgument(key);
    std::string text;
    Guarded([&] {
        if (const core::ptr<User> player = Profiles()->GetSelected())
            text = player->Get(std::string(name)).ToString();
        return Nil();
    });
    return ruby::NewString(text);
}

// ---- Sound and video ------------------------------------------------------------

VALUE ScriptSndSetVolume(VALUE, VALUE volume)
{
    const float level = static_cast<float>(ruby::NumberArgument(volume));
    return Guarded([&] {
        Sound()->SetVolume(level);
        return Nil();
    });
}

VALUE ScriptSndGetVolume(VALUE)
{
    float level = 0.0f;
    Guarded([&] {
        level = Sound()->GetVolume();
        return Nil();
    });
    return ruby::NewFloat(level);
}

VALUE ScriptSndMute(VALUE)
{
    return Guarded([&] {
        Sound()->Pause(true);
        return Nil();
    });
}

VALUE ScriptSndUnmute(VALUE)
{
    return Guarded([&] {
        Sound()->Pause(false);
        return Nil();
    });
}

VALUE ScriptSfxSetVolume(VALUE, VALUE volume)
{
    const float level = static_cast<float>(ruby::NumberArgument(volume));
    return Guarded([&] {
        Sound()->SetSampleVolume(level);
        return Nil();
    });
}

VALUE ScriptSfxGetVolume(VALUE)
{
    float level = 0.0f;
    Guarded([&] {
        level = Sound()->GetSampleVolume();
        return Nil();
    });
    return ruby::NewFloat(level);
}

VALUE ScriptMusicSetVolume(VALUE, VALUE volume)
{
    const float level = static_cast<float>(ruby::NumberArgument(volume));
    return Guarded([&] {
        Sound()->SetMusicVolume(level);
        return Nil();
    });
}

VALUE ScriptMusicGetVolume(VALUE)
{
    float level = 0.0f;
    Guarded([&] {
        level = Sound()->GetMusicVolume();
        return Nil();
    });
    return ruby::NewFloat(level);
}

VALUE PlayMusic(VALUE name, bool loop)
{
    const std::string_view text = TextArgument(name);
    return Guarded([&] {
        Sound()->PlayMusicByName(std::string(text), loop);
        return Nil();
    });
}

VALUE ScriptMusicPlay(VALUE, VALUE name)
{
    return PlayMusic(name, true);
}

VALUE ScriptMusicPlayNl(VALUE, VALUE name)
{
    return PlayMusic(name, false);
}

// A negative volume leaves the sample's own.
VALUE PlaySound(std::string_view name, float volume)
{
    return Guarded([&] {
        const core::ptr<audio::ISample> sample =
            core::Singleton<audio::SampleManager>::Instance()->Get(std::string(name));
        Sound()->PlaySample(sample, volume, false);
        return Nil();
    });
}

VALUE ScriptSoundPlay(VALUE, VALUE name)
{
    return PlaySound(TextArgument(name), -1.0f);
}

VALUE ScriptSoundPlayV(VALUE, VALUE name, VALUE volume)
{
    const std::string_view text = TextArgument(name);
    const float level = static_cast<float>(ruby::NumberArgument(volume));
    return PlaySound(text, level);
}

VALUE ScriptVideoSetFullscreen(VALUE, VALUE flag)
{
    const bool fullscreen = ruby::TruthArgument(flag);
    return Guarded([&] {
        core::Singleton<platform::Platform>::Instance()->SetFullscreen(fullscreen);
        return Nil();
    });
}

// ---- Data context and configuration ----------------------------------------

VALUE ScriptContextGet(VALUE, VALUE key)
{
    const std::string_view name = TextArgument(key);
    std::string text;
    Guarded([&] {
        text = core::Singleton<core::Context>::Instance()->Get(std::string(name)).ToString();
        return Nil();
    });
    return ruby::NewString(text);
}

// Only a String value is kept as its text; any other value stores "".
VALUE ScriptContextSet(VALUE, VALUE key, VALUE value)
{
    const std::string_view name = TextArgument(key);
    return Guarded([&] {
        core::Singleton<core::Context>::Instance()->Set(std::string(name), Value(ruby::StringBytes(value)));
        return Nil();
    });
}

VALUE ScriptConfigGet(VALUE, VALUE key)
{
    const std::string_view name = TextArgument(key);
    std::string text;
    Guarded([&] {
        text = core::Singleton<Config>::Instance()->Get(std::string(name)).ToString();
        return Nil();
    });
    return ruby::NewString(text);
}

// The store refuses settings that would not stay one line, with a log line.
VALUE ScriptConfigSet(VALUE, VALUE key, VALUE value)
{
    const std::string_view name = TextArgument(key);
    const std::string_view text = TextArgument(value);
    return Guarded([&] {
        core::Singleton<Config>::Instance()->Set(std::string(name), Value(std::string(text)));
        return Nil();
    });
}

// ---- High scores, texts, desktop, effects -----------------------------------

constexpr int kScoreRows = 10;

// "%m/%d/%Y %H:%M" in local time; empty when the time cannot be converted.
std::string ScoreDate(std::int32_t seconds)
{
    const std::time_t time = seconds;
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr)
        return std::string();
    char buffer[49];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%m/%d/%Y %H:%M", &local);
    return std::string(buffer, length);
}

// scores_get(table, folder): ten rows of name, score and date, the table's
// first, then blank ones. Both names must be plain file names; any other
// answers ten blank rows.
VALUE ScriptScoresGet(VALUE, VALUE table, VALUE folder)
{
    const std::string_view tableName = TextArgument(table);
    const std::string_view folderName = TextArgument(folder);
    std::vector<std::string> cells(kScoreRows * 3);
    Guarded([&] {
        ScoreTable scores;
        const std::string path = ScoreTable::GetPath(std::string(tableName), std::string(folderName));
        if (!path.empty())
            scores.Load(path);
        for (int row = 0; row < kScoreRows; ++row) {
            const core::ptr<ScoreEntry> entry = scores.GetEntry(static_cast<std::uint32_t>(row));
            cells[row * 3] = entry->GetName();
            if (entry->GetScore() != 0) {
                cells[row * 3 + 1] = std::to_string(entry->GetScore());
                cells[row * 3 + 2] = ScoreDate(entry->GetTime());
            }
        }
        return Nil();
    });
    VALUE rows = Qnil;
    ruby::Protect([&] {
        rows = rb_ary_new_capa(kScoreRows);
        for (int row = 0; row < kScoreRows; ++row) {
            const VALUE made = rb_ary_new_capa(3);
            for (int column = 0; column < 3; ++column) {
                const std::string& text = cells[row * 3 + column];
                rb_ary_push(made, rb_str_new(text.data(), static_cast<long>(text.size())));
            }
            rb_ary_push(rows, made);
        }
        return rows;
    }, &rows);
    return rows;
}

VALUE ScriptLocalize(VALUE, VALUE key)
{
    const std::string_view name = TextArgument(key);
    std::string text;
    Guarded([&] {
        text = core::Singleton<gui::Localization>::Instance()->GetMessage(std::string(name));
        return Nil();
    });
    return ruby::NewString(text);
}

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
    ruby::DefineGlobalFunction("user_add", &ScriptUserAdd);
    ruby::DefineGlobalFunction("user_exists?", &ScriptUserExists);
    ruby::DefineGlobalFunction("user_delete", &ScriptUserDelete);
    ruby::DefineGlobalFunction("user_select", &ScriptUserSelect);
    ruby::DefineGlobalFunction("userlist_empty", &ScriptUserlistEmpty);
    ruby::DefineGlobalFunction("userlist_size", &ScriptUserlistSize);
    ruby::DefineGlobalFunction("userlist_selected", &ScriptUserlistSelected);
    ruby::DefineGlobalFunction("seluser_set_option", &ScriptSeluserSetOption);
    ruby::DefineGlobalFunction("seluser_get_option", &ScriptSeluserGetOption);
    ruby::DefineGlobalFunction("snd_set_volume", &ScriptSndSetVolume);
    ruby::DefineGlobalFunction("snd_get_volume", &ScriptSndGetVolume);
    ruby::DefineGlobalFunction("snd_mute", &ScriptSndMute);
    ruby::DefineGlobalFunction("snd_unmute", &ScriptSndUnmute);
    ruby::DefineGlobalFunction("sfx_set_volume", &ScriptSfxSetVolume);
    ruby::DefineGlobalFunction("sfx_get_volume", &ScriptSfxGetVolume);
    ruby::DefineGlobalFunction("music_set_volume", &ScriptMusicSetVolume);
    ruby::DefineGlobalFunction("music_get_volume", &ScriptMusicGetVolume);
    ruby::DefineGlobalFunction("music_play", &ScriptMusicPlay);
    ruby::DefineGlobalFunction("music_play_nl", &ScriptMusicPlayNl);
    ruby::DefineGlobalFunction("sound_play", &ScriptSoundPlay);
    ruby::DefineGlobalFunction("sound_play_v", &ScriptSoundPlayV);
    ruby::DefineGlobalFunction("video_set_fullscreen", &ScriptVideoSetFullscreen);
    ruby::DefineGlobalFunction("context_get", &ScriptContextGet);
    ruby::DefineGlobalFunction("context_set", &ScriptContextSet);
    ruby::DefineGlobalFunction("config_get", &ScriptConfigGet);
    ruby::DefineGlobalFunction("config_set", &ScriptConfigSet);
    ruby::DefineGlobalFunction("scores_get", &ScriptScoresGet);
    ruby::DefineGlobalFunction("localize", &ScriptLocalize);
    ruby::DefineGlobalFunction("wallpaper_set", &ScriptWallpaperSet);
    ruby::DefineGlobalFunction("stop_mouse_effect", &ScriptStopMouseEffect);
}

} // namespace script
