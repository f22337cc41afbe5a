#include "app/nx_app.h"

#include <cctype>
#include <cstring>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "app/web_links.h"
#include "compat/win32/shellapi.h"
#include "compat/win32/windows.h"
#include "mz/board/board.h"
#include "mz/screens/game.h"
#include "oru/audio/device.h"
#include "oru/audio/device_bass.h"
#include "oru/audio/sample_manager.h"
#include "oru/core/clock.h"
#include "oru/core/context.h"
#include "oru/core/damaged_files.h"
#include "oru/core/functor.h"
#include "oru/core/functor_registry.h"
#include "oru/core/log.h"
#include "oru/core/text.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/factory.h"
#include "oru/gui/root_window.h"
#include "oru/gui/window.h"
#include "oru/gui/widgets/register_widgets.h"
#include "oru/input/keyboard.h"
#include "oru/input/keyboard_win32.h"
#include "oru/input/mouse.h"
#include "oru/input/mouse_win32.h"
#include "oru/io/file_system_source.h"
#include "oru/io/loader.h"
#include "oru/io/pak_file_source.h"
#include "oru/io/stream_io.h"
#include "oru/platform/platform.h"
#include "oru/render/cursor.h"
#include "oru/render/font_manager.h"
#include "oru/render/i_texture.h"
#include "oru/render/texture_manager.h"
#include "oru/script/engine.h"
#include "oru/script/ruby/engine_ruby.h"
#include "oru/xml/localization.h"
#include "oru/xml/xml_cache.h"
#include "settings/config.h"
#include "settings/level_set.h"
#include "settings/powerup_set.h"
#include "settings/powerup_table.h"
#include "settings/users.h"

namespace {

constexpr const char* kTitle = "Saltglass";
constexpr const char* kVersion = "1.0.16";
constexpr const char* kUserFolder = "Brinemark";
constexpr const char* kFirstScreen = "data/gui/splash/splash1.xml";

core::Log& Log() { return core::GetLog(); }
Config* GetConfig() { return core::Singleton<Config>::Instance(); }
platform::Platform* PlatformFacade() { return core::Singleton<platform::Platform>::Instance(); }
gui::RootWindow* Root() { return core::Singleton<gui::RootWindow>::Instance(); }

// A start-up key counts as configured when it holds a value; an empty one
// counts as not configured.
bool Configured(const std::string& key, Value* value)
{
    *value = GetConfig()->Get(key);
    return value->GetType() != Value::UNSET && !value->ToString().empty();
}

std::string UserFolder() { return PlatformFacade()->GetDataFolder(0, kUserFolder); }

void ReadConfiguration(const std::string& userFolder)
{
    GetConfig()->LoadDefaults("data/defaults.cfg");
    Config::SetFileName(userFolder + "/config.cfg");
    GetConfig()->LoadUserFile();
}

// A line of a list of file names that cannot be one: a zero byte or another
// control byte (a trailing carriage return belongs to the line end), as
// garbage in a damaged list holds.
bool IsDamagedNameLine(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return std::any_of(line.begin(), line.end(), [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// The first damaged line of the list, counted from 1; 0 when none.
size_t FirstDamagedLine(const std::vector<std::string>& lines)
{
    for (size_t k = 0; k < lines.size(); ++k) {
        if (IsDamagedNameLine(lines[k]))
            return k + 1;
    }
    return 0;
}

void Register(const std::string& name, NxApp* app, void (NxApp::*member)())
{
    core::Singleton<core::FunctorRegistry>::Instance()->Register(
        name, core::ptr<core::Functor>(new core::ObjectFunctor<NxApp>(app, member)));
}

} // namespace

NxApp::NxApp() = default;

// Never runs in the game: the application object lives until the process
// ends.
NxApp::~NxApp()
{
    if (core::Singleton<gui::RootWindow>::Exists())
        Root()->SetLoadFailureHandler(nullptr);
    if (core::Singleton<core::DamagedFiles>::Exists())
        core::Singleton<core::DamagedFiles>::Instance()->SetHandler(nullptr);
}

uint32_t NxApp::FramePeriod(uint32_t limit)
{
    if (limit == 0)
        return 0;
    return static_cast<uint32_t>(1000.0 / static_cast<double>(limit));
}

void NxApp::InstallScriptEngine() { script::EngineRuby::Install(); }

void NxApp::Init()
{
    // Before the first file is read: the defaults come before the window.
    core::Singleton<core::DamagedFiles>::Instance()->SetHandler(
        [this](const std::string& file, const std::string& problem, core::DamagedFiles::Need need) {
            // The loader logged the file; without a sound the game plays on.
            if (need != core::DamagedFiles::kNeeded)
                return;
            if (problem != core::kMissingFile) {
                EndForFile(file, problem);
                return;
            }
            // Until the archive is a source a file may yet be in it.
            if (archive_)
                EndForFile(file, MissingReason());
        });
    starting_ = true;
    InitSteps();
    starting_ = false;
}

void NxApp::InitSteps()
{
    // A file that does not read ends the start at the step that read it:
    // the run loop then runs no frame.
    const std::string userFolder = UserFolder();
    OpenDataSources(userFolder);
    if (HasEnded())
        return;
    const bool fullscreen = GetConfig()->Get("fullscreen").AsBool();
    PublishSettings(fullscreen);
    StartDevices(fullscreen);
    RegisterKinds();
    core::Singleton<LevelSet>::Instance()->Load("data/levels.xml");
    SetFrameLimits();
    DressWindow();
    if (HasEnded())
        return;
    ApplyLookSettings();
    if (HasEnded())
        return;
    core::Singleton<core::Context>::Instance()->Set("version", Value(std::string("v ") + kVersion));
    PublishWebLinks();
    RegisterCommands();
    Users::SetFileName(userFolder + "/users.dat");
    core::Singleton<PowerupTable>::Instance()->LoadTable("data/powerups.xml");
    if (HasEnded())
        return;
    gui::Window::InitRuby();
    PowerupSet::InitRuby();
    Start();
}

void NxApp::OpenDataSources(const std::string& userFolder)
{
    // The configuration from the working directory alone first: it may name
    // a folder of localised data, which goes before the working directory.
    ReadConfiguration(userFolder);
    if (HasEnded())
        return;
    io::Loader* loader = core::Singleton<io::Loader>::Instance();
    const std::string localized = GetConfig()->Get("localized_data").ToString();
    if (!localized.empty()) {
        Log().Printf("USING localized data %s", localized.c_str());
        loader->Clear();
        // The source puts its root before each name as it stands: a folder
        // named without the trailing "/" would find nothing.
        const std::string root = localized.back() == '/' ? localized : localized + "/";
        loader->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource(root)));
        loader->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource()));
    }
    // An archive cut short, reported as it opens, ends the start here: the
    // game would play on without the items it lost.
    archive_ = core::ptr<io::PakFileSource>(new io::PakFileSource("data.pak"));
    loader->AddSource(archive_);
    if (HasEnded())
        return;
    // Again, so that the defaults may come from the archive.
    ReadConfiguration(userFolder);
}

void NxApp::PublishSettings(bool fullscreen)
{
    core::Context* context = core::Singleton<core::Context>::Instance();
    context->Set("fs", Value(std::string(fullscreen ? "1" : "0")));
    context->Set("sfx_volume", GetConfig()->Get("sfx_volume"));
    context->Set("music_volume", GetConfig()->Get("music_volume"));
}

void NxApp::StartDevices(bool fullscreen)
{
    // The window; the class keeps this title whatever the caption shows.
    PlatformFacade()->Init(800, 600, 32, fullscreen, kTitle);
    core::Singleton<audio::Device>::Instance()->SetImplementation(new audio::DeviceBASS);
    core::Singleton<audio::SampleManager>::Instance()->SetPath("data/sfx/");
    core::Singleton<render::FontManager>::Instance()->SetPath("data/fonts/");
    core::Singleton<input::Mouse>::Instance()->SetImplementation(new input::MouseWin32);
    core::Singleton<input::Keyboard>::Instance()->SetImplementation(new input::KeyboardWin32);
    // The platform's Init started the renderer.
    renderer_ = core::Singleton<render::Render>::Instance()->GetImplementation();
    if (renderer_ != nullptr)
        renderer_->SetVirtualSize(800.0f, 600.0f);
}

void NxApp::RegisterKinds()
{
    // The factories, then the script engine.
    gui::RegisterWidgets();
    effects::RegisterEffects();
    InstallScriptEngine();
    RegisterGameWindowTypes();
}

void NxApp::SetFrameLimits()
{
    activeLimit_ = 100;
    inactiveLimit_ = 15;
    Value value;
    if (Configured("fps_limit_active", &value))
        activeLimit_ = value.AsUInt32();
    if (Configured("fps_limit_inactive", &value))
        inactiveLimit_ = value.AsUInt32();
    fps_.period = FramePeriod(activeLimit_);
}

void NxApp::DressWindow()
{
    // The caption only: the window class keeps its own title.
    Value value;
    PlatformFacade()->SetTitle(Configured("game_name", &value) ? value.ToString() : std::string(kTitle));
    PlatformFacade()->SetIcon("bm.ico");
    cursor_ = std::make_unique<render::Cursor>();
    cursor_->SetTexture("data/gfx/mouse/cursor1.png");
    PlatformFacade()->ShowSystemCursor(false);
}

void NxApp::ApplyLookSettings()
{
    Value value;
    if (Configured("lod", &value))
        core::Singleton<render::Render>::Instance()->SetLod(value.AsInt32());
    LoadTextureExceptions();
    // The language names a file, so only a plain name is taken
    // (LoadLanguage logs any other).
    if (Configured("language", &value))
        core::Singleton<gui::Localization>::Instance()->LoadLanguage(value.ToString());
}

void NxApp::LoadTextureExceptions()
{
    const core::ptr<io::IStream> stream = core::Singleton<io::Loader>::Instance()->Open("data/txexceptions");
    if (!stream)
        return;
    std::optional<std::string> bytes = io::ReadAll(stream, kMaxPreloadBytes);
    if (!bytes) {
        Log().Print("Error: data/txexceptions cannot be read");
        core::ReportDamagedFile("data/txexceptions", "it cannot be read");
        return;
    }
    const std::vector<std::string> lines = core::Split(*bytes, "\n");
    if (const size_t line = FirstDamagedLine(lines)) {
        const std::string problem = "line " + std::to_string(line) + " is no file name";
        Log().Printf("Error: data/txexceptions is damaged: %s", problem.c_str());
        core::ReportDamagedFile("data/txexceptions", problem);
        return;
    }
    // Either line end: a trailing carriage return belongs to the line end.
    render::TextureManager* textures = core::Singleton<render::TextureManager>::Instance();
    for (std::string name : lines) {
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        textures->AddNeverKeep(name);
    }
}

void NxApp::RegisterCommands()
{
    Register("play", this, &NxApp::Play);
    Register("preload", this, &NxApp::PreloadFirst);
    Register("preload_main", this, &NxApp::PreloadMain);
    Register("preload_map", this, &NxApp::PreloadMap);
    Register("preload_custom", this, &NxApp::PreloadCustom);
    Register("preload_game", this, &NxApp::PreloadGame);
    Register("preload_jigsaw", this, &NxApp::PreloadJigsaw);
    Register("preload_gallery", this, &NxApp::PreloadGallery);
    Register("preload_garden", this, &NxApp::PreloadGarden);
    Register("preload_garden2", this, &NxApp::PreloadGarden2);
    Register("preload_garden3", this, &NxApp::PreloadGarden3);
    Register("preload_shop", this, &NxApp::PreloadShop);
    Register("exit", this, &NxApp::Exit);
    Register("other_games", this, &NxApp::OpenOtherGames);
    Register("run_website_url", this, &NxApp::OpenWebsiteUrl);
    Register("run_play_url", this, &NxApp::OpenPlayUrl);
}

void NxApp::Start()
{
    PlatformFacade()->ShowSystemCursor(false);
    PlatformFacade()->SetFullscreen(GetConfig()->Get("fullscreen").AsBool());
    // Every screen that does not load ends the game here, however it was
    // opened: a switch, a script's own load, a pop, a preload's loading
    // screen.
    Root()->SetLoadFailureHandler([this](const std::string& file, const std::string& problem) {
        // For a file not found, the archive's damage is the likelier cause.
        const std::string document = ScreenProblem(file);
        EndForFile(file, document.empty() ? problem : document);
    });
    LoadScreen(kFirstScreen, true, true);
}

bool NxApp::LoadScreen(const std::string& file, bool replace, bool first)
{
    const bool outer = starting_;
    starting_ = first;
    // A screen that cannot be read ends the game before the one shown goes.
    const std::string problem = ScreenProblem(file);
    bool loaded = false;
    if (!problem.empty())
        EndForFile(file, problem);
    else
        loaded = Root()->LoadGui(file, replace);
    starting_ = outer;
    return loaded;
}

std::string NxApp::FailureText(bool starting, const std::string& file, const std::string& problem)
{
    // The reason sits inside the sentence: its own full stop goes.
    std::string reason = problem;
    while (!reason.empty() && std::strchr(". \t\r\n", reason.back()) != nullptr)
        reason.pop_back();
    std::string text = std::string(starting ? "The game cannot start: " : "The game cannot go on: ") + file +
                       " cannot be loaded (" + reason + "). Please reinstall the game.";
    // The box and the log show no raw bytes (a script error quotes the
    // garbage it met).
    for (char& c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E)
            c = '?';
    }
    return text;
}

void NxApp::EndForFile(const std::string& file, const std::string& problem)
{
    const std::string text = FailureText(starting_, file, problem);
    Log().Print(text);
    // The game already ends: the player was told once.
    if (exitStatus_ != 0)
        return;
    // Before the box: a report made while it is up finds the game ending.
    exitStatus_ = 1;
    StopRunning();
    // A full-screen window would hide the box.
    PlatformFacade()->Minimize();
    MessageBoxA(nullptr, text.c_str(), "Some files are corrupt", MB_OK | MB_ICONERROR);
}

std::string NxApp::ScreenProblem(const std::string& file) const
{
    const core::ptr<TiXmlDocument> document = core::Singleton<core::XmlCache>::Instance()->Get(file);
    if (document)
        return gui::RootWindow::FileProblem(document.get());
    return MissingReason();
}

std::string NxApp::MissingReason() const
{
    // Without the archive most files are missing: that is the news.
    const std::string archive = archive_ ? archive_->GetProblem() : std::string();
    return !archive.empty() ? archive : std::string(core::kMissingFile);
}

void NxApp::Frame()
{
    core::Singleton<core::Clock>::Instance()->Update();
    fps_.Update();
    Root()->Update();
    effects::EffectLayer::Instance()->UpdateWithMouse();
    if (renderer_ != nullptr)
        renderer_->BeginFrame();
    Root()->Draw();
    effects::EffectLayer::Instance()->Draw();
    core::Singleton<input::Mouse>::Instance()->Update();
    if (cursor_) {
        cursor_->MoveToMouse();
        cursor_->Draw();
    }
    if (renderer_ != nullptr)
        renderer_->EndFrame();
}

void NxApp::Quit() { StopRunning(); }

void NxApp::Exit() { StopRunning(); }

void NxApp::OnActivate()
{
    fps_.period = FramePeriod(activeLimit_);
    core::Singleton<audio::Device>::Instance()->Pause(false);
    Root()->CallHandler("on_activate");
    PlatformFacade()->ShowSystemCursor(false);
}

void NxApp::OnDeactivate()
{
    fps_.period = FramePeriod(inactiveLimit_);
    core::Singleton<audio::Device>::Instance()->Pause(true);
    Root()->CallHandler("on_deactivate");
}

void NxApp::ResetRender()
{
    PlatformFacade()->ShowSystemCursor(false);
    renderer_ = core::Singleton<render::Render>::Instance()->GetImplementation();
    if (renderer_ != nullptr)
        renderer_->SetVirtualSize(800.0f, 600.0f);
}

bool NxApp::MayLoadScreen(const char* command)
{
    if (!preloading_)
        return true;
    Log().Printf("Warning: \"%s\" ignored while a preload runs", command);
    return false;
}

void NxApp::Play()
{
    if (!MayLoadScreen("play"))
        return;
    LoadScreen(kFirstScreen, true, false);
}

void NxApp::PreloadFirst()
{
    if (!MayLoadScreen("preload"))
        return;
    PlatformFacade()->SetFullscreen(GetConfig()->Get("fullscreen").AsBool());
    // The loading screen's handlers (also its load again at the pop) may
    // not start another switch; the screen shown at the end may.
    preloading_ = true;
    Preload("main", "data/gui/logo.xml", "data/gui/logo_not_loaded.xml");
    Root()->PopGui();
    preloading_ = false;
    LoadScreen("data/gui/logo_loaded.xml", false, false);
}

void NxApp::PreloadScreen(const std::string& list, const std::string& screen, bool board)
{
    if (!MayLoadScreen(("preload_" + list).c_str()))
        return;
    // Windows saved by a screen of the one left behind (the main menu's
    // under its profile screen) would otherwise stay, with their textures,
    // one more set at every visit.
    Root()->DropSavedScreens();
    core::Singleton<audio::SampleManager>::Instance()->Clear();
    render::TextureManager* textures = core::Singleton<render::TextureManager>::Instance();
    textures->Clear();
    if (render::Render::Implementation* r = core::Singleton<render::Render>::Instance()->GetImplementation())
        r->CollectUnusedTextures();
    preloading_ = true;
    loadingScreenTextures_.clear();
    // The pictures never kept (the backgrounds) are kept until the screen
    // stands: the loading screen's, loaded again at the pop, and the
    // list's, which the screen then uses, are decoded once for the switch.
    const bool keptAll = textures->KeepsAll();
    textures->KeepAll(true);
    Preload(list, "data/gui/load.xml", "data/gui/load_nl.xml");
    if (board)
        mz::Board::Preload();
    // Taking the loading screen down and building the screen keep the
    // texture cache: the screen finds the pictures the list decoded.
    gui::RootWindow* root = Root();
    const bool held = root->HoldsTextures();
    root->HoldTextures(true);
    root->PopGui();
    preloading_ = false;
    LoadScreen(screen, true, false);
    root->HoldTextures(held);
    textures->KeepAll(keptAll);
    if (held)
        return;
    // The screen stands: what only the loading screen used goes now.
    for (const std::string& name : loadingScreenTextures_) {
        const auto found = textures->GetEntries().find(name);
        if (found != textures->GetEntries().end() && found->second.use_count() <= 1)
            textures->Remove(name);
    }
    loadingScreenTextures_.clear();
    if (render::Render::Implementation* r = core::Singleton<render::Render>::Instance()->GetImplementation())
        r->CollectUnusedTextures();
}

void NxApp::PreloadMain() { PreloadScreen("main", "data/gui/main.xml", true); }
void NxApp::PreloadMap() { PreloadScreen("map", "data/gui/map2.xml", false); }
void NxApp::PreloadCustom() { PreloadScreen("custom", "data/gui/map.xml", false); }
void NxApp::PreloadGame()
{
    // A level that does not read is refused: the player stays where the
    // game was asked for, and is told.
    if (mz::Game::LevelPlayable())
        PreloadScreen("game", "data/gui/game.xml", true);
}
void NxApp::PreloadJigsaw() { PreloadScreen("jigsaw", "data/gui/jigsaw.xml", false); }
void NxApp::PreloadGallery() { PreloadScreen("gallery", "data/gui/gallery.xml", false); }
void NxApp::PreloadGarden() { PreloadScreen("garden", "data/gui/garden.xml", false); }
void NxApp::PreloadGarden2() { PreloadScreen("garden2", "data/gui/garden2.xml", false); }
void NxApp::PreloadGarden3() { PreloadScreen("garden3", "data/gui/garden3.xml", false); }
void NxApp::PreloadShop() { PreloadScreen("shop", "data/gui/shop.xml", false); }

void NxApp::OpenOtherGames()
{
    // The game has no page of other games to show.
    Log().Print("other_games: no address, nothing opened");
}

void NxApp::OpenWebsiteUrl() { ShellExecuteA(nullptr, "open", "website.url", nullptr, nullptr, SW_SHOWNORMAL); }

void NxApp::OpenPlayUrl() { ShellExecuteA(nullptr, "open", "play.url", nullptr, nullptr, SW_SHOWNORMAL); }

void NxApp::Preload(const std::string& list, const std::string& loadingScreen, const std::string& overlay)
{
    const std::string name = "data/preload_" + list;
    const core::ptr<io::IStream> stream = core::Singleton<io::Loader>::Instance()->Open(name);
    if (!stream) {
        core::ReportMissingFile(name);
        return;
    }
    if (stream->Size() > kMaxPreloadBytes) {
        Log().Printf("Error: preload list %s is larger than %u bytes, not used", name.c_str(),
                     unsigned(kMaxPreloadBytes));
        core::ReportDamagedFile(name, "it is larger than " + std::to_string(kMaxPreloadBytes) + " bytes");
        return;
    }
    std::optional<std::string> bytes = io::ReadAll(stream, kMaxPreloadBytes);
    if (!bytes) {
        Log().Printf("Error: preload list %s cannot be read", name.c_str());
        core::ReportDamagedFile(name, "it cannot be read");
        return;
    }
    // The text ends at a zero byte; more text after it is damage, as is a
    // control byte in an entry.
    const size_t zero = bytes->find('\0');
    const std::string text = bytes->substr(0, zero);
    const std::vector<std::string> entries = core::Split(text, "\n");
    const bool textAfterZero =
        zero != std::string::npos && bytes->find_first_not_of('\0', zero) != std::string::npos;
    const size_t line = textAfterZero ? entries.size() : FirstDamagedLine(entries);
    if (line != 0) {
        const std::string problem = "line " + std::to_string(line) + " is no file name";
        Log().Printf("Error: preload list %s is damaged: %s", name.c_str(), problem.c_str());
        core::ReportDamagedFile(name, problem);
        return;
    }
    if (entries.size() > kMaxPreloadEntries) {
        Log().Printf("Error: preload list %s has more than %u entries, not used", name.c_str(),
                     unsigned(kMaxPreloadEntries));
        core::ReportDamagedFile(name, "it has more than " + std::to_string(kMaxPreloadEntries) + " entries");
        return;
    }
    const size_t n = entries.size();

    const bool outer = preloading_;
    preloading_ = true;
    gui::RootWindow* root = Root();
    core::Context* context = core::Singleton<core::Context>::Instance();
    root->Clear();
    context->Set("reload_progress", Value(0.0f));
    root->LoadGui(loadingScreen, true);
    root->PushScreenNames();
    root->LoadGui(overlay, false);

    // The textures the loading screens brought, which the switch lets go
    // once its screen stands unless the list names them too.
    render::TextureManager* textures = core::Singleton<render::TextureManager>::Instance();
    std::set<std::string> loadingTextures;
    for (const auto& entry : textures->GetEntries())
        loadingTextures.insert(entry.first);

    uint32_t lastDrawn = 0;
    uint64_t pictureBytes = 0;
    bool pictureBound = false;
    for (size_t k = 1; k <= n; ++k) {
        const std::string& entry = entries[k - 1];
        loadingTextures.erase(entry);
        const uint32_t now = core::GetRealTime();
        const bool drawn = k == 1 || k == n || now - lastDrawn >= kPreloadFrameMs;
        render::Render::Implementation* r = core::Singleton<render::Render>::Instance()->GetImplementation();
        if (drawn) {
            lastDrawn = now;
            if (r != nullptr)
                r->BeginFrame();
            root->Update();
            root->Draw();
        }
        const std::string tail = entry.size() > 4 ? entry.substr(entry.size() - 4) : std::string();
        if (tail == ".xml") {
            core::Singleton<core::XmlCache>::Instance()->Get(entry);
        } else if (tail == ".ogg") {
            core::Singleton<audio::SampleManager>::Instance()->Get(entry);
        } else if (!pictureBound) {
            if (const core::ptr<render::ITexture> texture = textures->Get(entry))
                pictureBytes += uint64_t(std::max(texture->GetWidth(), 0)) * uint64_t(std::max(texture->GetHeight(), 0)) * 4;
            if (pictureBytes > kMaxPreloadPictureBytes) {
                pictureBound = true;
                Log().Printf("Warning: the pictures of preload list %s take more than %u MB, the rest are not preloaded",
                             name.c_str(), unsigned(kMaxPreloadPictureBytes / (1024 * 1024)));
            }
        }
        context->Set("reload_progress", Value(static_cast<float>(k) / static_cast<float>(n)));
        if (drawn) {
            // The frame may have replaced the renderer's device: take it anew.
            r = core::Singleton<render::Render>::Instance()->GetImplementation();
            if (r != nullptr)
                r->EndFrame();
        }
    }
    loadingScreenTextures_.assign(loadingTextures.begin(), loadingTextures.end());
    preloading_ = outer;
}
