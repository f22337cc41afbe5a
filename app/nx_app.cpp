#include "app/nx_app.h"

#include <malloc.h>

#include <cctype>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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
#include "oru/io/name_list.h"
#include "oru/io/pak_file_source.h"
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
// Blocks up to this size come from the heap, not from the kernel's fresh
// memory; freed memory at the heap's top up to this much stays for reuse.
constexpr int kHeapBlockBytes = 32 * 1024 * 1024;
constexpr int kKeptFreeBytes = 16 * 1024 * 1024;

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

using Stopwatch = std::chrono::steady_clock;

// Milliseconds since *mark, which moves on to now: each step of a preload
// adds what it took to its cost.
double Lap(Stopwatch::time_point* mark)
{
    const Stopwatch::time_point now = Stopwatch::now();
    const double ms = std::chrono::duration<double, std::milli>(now - *mark).count();
    *mark = now;
    return ms;
}

// A preload list's entry goes to the cache its last four characters name
// (exactly, case included; an entry of four characters or fewer is a
// picture's name).
enum class EntryKind { kDocument, kSample, kPicture };

EntryKind KindOf(const std::string& entry)
{
    if (entry.size() <= 4)
        return EntryKind::kPicture;
    const std::string_view tail = std::string_view(entry).substr(entry.size() - 4);
    return tail == ".xml" ? EntryKind::kDocument : tail == ".ogg" ? EntryKind::kSample : EntryKind::kPicture;
}

// What a list's pictures take decoded; past the bound the rest are left to
// load when a screen asks for them.
class PictureBound
{
public:
    explicit PictureBound(const std::string& list) : list_(list) {}
    void Load(const std::string& entry)
    {
        if (passed_)
            return;
        // Whether a missing picture ends the game is for the screen that
        // uses it to say: the list only warms the cache.
        if (const core::ptr<render::ITexture> texture =
                core::Singleton<render::TextureManager>::Instance()->Get(entry, core::FileNeed::kOptional))
            bytes_ += uint64_t(std::max(texture->GetWidth(), 0)) * uint64_t(std::max(texture->GetHeight(), 0)) * 4;
        if (bytes_ <= NxApp::kMaxPreloadPictureBytes)
            return;
        passed_ = true;
        Log().Printf("Warning: the pictures of preload list %s take more than %u MB, the rest are not preloaded",
                     list_.c_str(), unsigned(NxApp::kMaxPreloadPictureBytes / (1024 * 1024)));
    }

private:
    const std::string& list_;
    uint64_t bytes_ = 0;
    bool passed_ = false;
};

// Puts the loading screen up with its overlay on top; answers the textures
// they brought, which the switch lets go once its screen stands unless the
// list names them too.
std::set<std::string> ShowLoadingScreen(const std::string& loadingScreen, const std::string& overlay)
{
    gui::RootWindow* root = Root();
    root->Clear();
    core::Singleton<core::Context>::Instance()->Set("reload_progress", Value(0.0f));
    root->LoadGui(loadingScreen, true);
    root->PushScreenNames();
    root->LoadGui(overlay, false);
    std::set<std::string> names;
    for (const auto& entry : core::Singleton<render::TextureManager>::Instance()->GetEntries())
        names.insert(entry.first);
    return names;
}

// Loads the entry into the cache of its kind, adding the time to that
// kind's cost.
void PreloadEntry(const std::string& entry, PictureBound* pictures, NxApp::PreloadCosts* costs,
                  Stopwatch::time_point* mark)
{
    switch (KindOf(entry)) {
    case EntryKind::kDocument:
        core::Singleton<core::XmlCache>::Instance()->Get(entry);
        costs->documents += Lap(mark);
        break;
    case EntryKind::kSample:
        core::Singleton<audio::SampleManager>::Instance()->Get(entry, core::FileNeed::kOptional);
        costs->samples += Lap(mark);
        break;
    case EntryKind::kPicture:
        pictures->Load(entry);
        costs->pictures += Lap(mark);
        break;
    }
}

// A loading frame: the loading screen updated (its scripts may run) and
// drawn around one entry.
void BeginLoadingFrame()
{
    if (render::Render::Implementation* r = core::Singleton<render::Render>::Instance()->GetImplementation())
        r->BeginFrame();
    Root()->Update();
    Root()->Draw();
}

void EndLoadingFrame()
{
    // The frame may have replaced the renderer's device: take it anew.
    if (render::Render::Implementation* r = core::Singleton<render::Render>::Instance()->GetImplementation())
        r->EndFrame();
}

void Register(const std::string& name, NxApp* app, void (NxApp::*member)())
{
    core::Singleton<core::FunctorRegistry>::Instance()->Register(
        name, core::ptr<core::Functor>(new core::ObjectFunctor<NxApp>(app, member)));
}

} // namespace

NxApp::NxApp()
{
    // A switch decodes its pictures one after another into blocks of up to
    // megabytes. Taken from the heap, and with the last ones' freed pages
    // kept there, the next block reuses them instead of fresh pages the
    // kernel faults in and clears, which made the game's switch a fifth
    // slower. A few decodes' worth is all that pays: more than
    // kKeptFreeBytes free at the heap's top goes back to the system, so no
    // switch's memory is held for good. What a switch keeps for the next
    // beyond that is the GL storage of its pages, for 120 presented frames
    // (compat/d3d8).
    mallopt(M_MMAP_THRESHOLD, kHeapBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
}

// Never runs in the game: the application object lives until the process
// ends.
NxApp::~NxApp()
{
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
        [this](const std::string& file, core::DamagedFiles::Fault fault, const std::string& problem,
               core::DamagedFiles::Need need) { OnFileFault(file, fault, problem, need); });
    starting_ = true;
    InitSteps();
    starting_ = false;
}

void NxApp::OnFileFault(const std::string& file, core::DamagedFiles::Fault fault, const std::string& problem,
                        core::DamagedFiles::Need need)
{
    // The loader logged the file; without a sound the game plays on.
    if (need != core::DamagedFiles::kNeeded)
        return;
    if (fault == core::DamagedFiles::kDamaged) {
        EndForFile(file, problem);
        return;
    }
    // Until the archive is a source a file may yet be in it: it is looked
    // for again once the archive is open.
    if (!archive_) {
        missedBeforeArchive_.push_back(file);
        return;
    }
    EndForFile(file, MissingReason());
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
    std::vector<std::string> missed;
    missed.swap(missedBeforeArchive_);
    for (const std::string& file : missed) {
        if (!loader->Open(file))
            EndForFile(file, MissingReason());
    }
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
    core::Singleton<render::TextureManager>::Instance()->LoadExceptions("data/txexceptions");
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
    LoadScreen(kFirstScreen, true, true);
}

bool NxApp::LoadScreen(const std::string& file, bool replace, bool first)
{
    const bool outer = starting_;
    starting_ = first;
    // A screen that cannot be read is told before the one shown goes.
    const bool loaded = gui::RootWindow::ReadScreen(file) && Root()->LoadGui(file, replace);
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
    ShowFailureBox(text, MB_OK | MB_ICONERROR);
}

void NxApp::ShowFailureBox(const std::string& text, unsigned style)
{
    MessageBoxA(nullptr, text.c_str(), kFailureCaption, style);
}

std::string NxApp::MissingReason() const
{
    // Without the archive most files are missing: its damage, not the
    // file's absence, is the news.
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
    preloadCosts_ = PreloadCosts();
    Stopwatch::time_point mark = Stopwatch::now();
    // Windows saved by a screen of the one left behind (the main menu's
    // under its profile screen) would otherwise stay, with their textures,
    // one more set at every visit.
    Root()->DropSavedScreens();
    core::Singleton<audio::SampleManager>::Instance()->Clear();
    render::TextureManager* textures = core::Singleton<render::TextureManager>::Instance();
    textures->Clear();
    if (render::Render::Implementation* r = core::Singleton<render::Render>::Instance()->GetImplementation())
        r->CollectUnusedTextures();
    preloadCosts_.emptying += Lap(&mark);
    preloading_ = true;
    loadingScreenTextures_.clear();
    // The pictures never kept (the backgrounds) are kept until the screen
    // stands: the loading screen's, loaded again at the pop, and the
    // list's, which the screen then uses, are decoded once for the switch.
    const bool keptAll = textures->KeepsAll();
    textures->KeepAll(true);
    Preload(list, "data/gui/load.xml", "data/gui/load_nl.xml");
    Lap(&mark);
    if (board)
        mz::Board::Preload();
    preloadCosts_.board += Lap(&mark);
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
    preloadCosts_.screen += Lap(&mark);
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
    preloadCosts_.emptying += Lap(&mark);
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
    Stopwatch::time_point mark = Stopwatch::now();
    const std::string name = "data/preload_" + list;
    const std::optional<io::NameList> entries =
        io::NameList::Load(name, "preload list " + name, core::FileNeed::kNeeded);
    preloadCosts_.list += Lap(&mark);
    if (!entries)
        return;

    const bool outer = preloading_;
    preloading_ = true;
    std::set<std::string> loadingTextures = ShowLoadingScreen(loadingScreen, overlay);
    preloadCosts_.loadingScreen += Lap(&mark);

    const std::vector<std::string>& names = entries->GetNames();
    const size_t n = names.size();
    PictureBound pictures(name);
    uint32_t lastDrawn = 0;
    for (size_t k = 1; k <= n; ++k) {
        loadingTextures.erase(names[k - 1]);
        const uint32_t now = core::GetRealTime();
        const bool drawn = k == 1 || k == n || now - lastDrawn >= kPreloadFrameMs;
        if (drawn) {
            lastDrawn = now;
            BeginLoadingFrame();
        }
        preloadCosts_.frames += Lap(&mark);
        PreloadEntry(names[k - 1], &pictures, &preloadCosts_, &mark);
        core::Singleton<core::Context>::Instance()->Set("reload_progress",
                                                        Value(static_cast<float>(k) / static_cast<float>(n)));
        if (drawn)
            EndLoadingFrame();
        preloadCosts_.frames += Lap(&mark);
    }
    loadingScreenTextures_.assign(loadingTextures.begin(), loadingTextures.end());
    preloading_ = outer;
}
