// The game's application object. The program entry makes it once and hands
// it to the platform's main loop, which calls Init once, Frame on every
// pass, and the activation, display-mode and quit notices; it is never
// destroyed. Init brings up every service in a fixed order, registers the
// commands that screen scripts run by name ("play", "preload",
// "preload_main" ... "preload_shop", "exit", "other_games",
// "run_website_url", "run_play_url") and shows the splash screen.
//
//   NxApp* app = new NxApp;   // lives until the process ends
//   core::Singleton<platform::Platform>::Instance()->Run(app);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oru/core/damaged_files.h"
#include "oru/core/ptr.h"
#include "oru/io/name_list.h"
#include "oru/platform/application.h"
#include "oru/platform/fps_counter.h"
#include "oru/render/render.h"

namespace io {
class PakFileSource;
}
namespace render {
class Cursor;
}

class NxApp : public platform::Application
{
public:
    NxApp();
    ~NxApp() override;

    void Init() override;
    void Frame() override;
    void Quit() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void ResetRender() override;

    // The commands.
    void Play();
    void PreloadFirst();
    void PreloadMain();
    void PreloadMap();
    void PreloadCustom();
    void PreloadGame();
    void PreloadJigsaw();
    void PreloadGallery();
    void PreloadGarden();
    void PreloadGarden2();
    void PreloadGarden3();
    void PreloadShop();
    void Exit();
    void OpenOtherGames();
    void OpenWebsiteUrl();
    void OpenPlayUrl();

    // Loads every resource of "data/preload_" + list into its cache behind
    // the loading screen and its overlay, publishing "reload_progress" after
    // each. The loading screen is drawn before the first resource and before
    // the last, and between them at most once per display refresh: a person
    // sees every step's progress, and the software rasteriser does not spend
    // the preload drawing frames nobody can see. The loading screen stays
    // loaded and its entry stays on the screen stack for the caller to pop.
    void Preload(const std::string& list, const std::string& loadingScreen, const std::string& overlay);

    // Milliseconds per frame for a frame-rate limit: 1000 / limit truncated,
    // 0 (not paced) for 0 and for limits above 1000.
    static uint32_t FramePeriod(uint32_t limit);

    // The list reader's limits, not the application's own: io::NameList
    // refuses every name list larger than this, or of more names, the
    // preload lists among them.
    static constexpr uint32_t kMaxPreloadBytes = io::NameList::kMaxBytes;
    static constexpr size_t kMaxPreloadEntries = io::NameList::kMaxNames;
    // The shortest time between two drawn preload frames: one display
    // refresh at 60 Hz.
    static constexpr uint32_t kPreloadFrameMs = 16;
    // What the pictures of one list may take decoded, in bytes; the list's
    // later pictures are left to load when a screen asks for them.
    static constexpr uint64_t kMaxPreloadPictureBytes = 96u * 1024 * 1024;

    uint32_t GetFramePeriod() const { return fps_.period; }
    uint32_t GetActiveLimit() const { return activeLimit_; }
    uint32_t GetInactiveLimit() const { return inactiveLimit_; }
    bool IsPreloading() const { return preloading_; }
    // What the steps of the last screen switch took, in milliseconds (a
    // Preload called on its own adds to them), so a change that makes one
    // dearer shows where.
    struct PreloadCosts
    {
        double emptying = 0;       // the caches emptied before, and after the screen stands
        double list = 0;           // the preload list opened, read and checked
        double loadingScreen = 0;  // the tree cleared, the loading screen and its overlay loaded
        double frames = 0;         // loading frames updated and drawn, progress published
        double pictures = 0;
        double documents = 0;
        double samples = 0;
        double board = 0;          // the board's shared graphics
        double screen = 0;         // the loading screen taken down and the screen loaded
    };
    const PreloadCosts& GetPreloadCosts() const { return preloadCosts_; }
    // What the program ends with: 0, or 1 when a file the game needs could
    // not be read.
    int GetExitStatus() const { return exitStatus_; }

    // What the player is told when a file the game needs cannot be read:
    // one sentence, printable ASCII only.
    static std::string FailureText(bool starting, const std::string& file, const std::string& problem);
    // The box that tells the player the game cannot run, over no window; the
    // program then ends with status 1.
    static constexpr const char* kFailureCaption = "Some files are corrupt";
    static void ShowFailureBox(const std::string& text, unsigned style);

protected:
    // Starts the script interpreter and installs it in the script facade.
    virtual void InstallScriptEngine();
    // The last step of Init: shows the first screen.
    void Start();

private:
    // Init with the failure channel in place, stopping at a file that ends
    // the game.
    void InitSteps();
    bool HasEnded() const { return exitStatus_ != 0; }
    // The application's answer to the damaged-files channel: a file the
    // game needs that does not read, or that no data source has, ends it.
    void OnFileFault(const std::string& file, core::DamagedFiles::Fault fault, const std::string& problem,
                     core::DamagedFiles::Need need);
    // The steps of Init, in their order: the configuration and the data
    // sources it names; the settings the screens read; the window, sound,
    // input and renderer; the widget, effect and window kinds with the
    // script engine; the frame-rate limits; the caption, icon and cursor;
    // the level of detail, texture exceptions and language.
    void OpenDataSources(const std::string& userFolder);
    void PublishSettings(bool fullscreen);
    void StartDevices(bool fullscreen);
    void RegisterKinds();
    void SetFrameLimits();
    void DressWindow();
    void ApplyLookSettings();
    // One of the ten screen switches.
    void PreloadScreen(const std::string& list, const std::string& screen, bool board);
    // False, with a log line, while a screen switch runs its preload and
    // takes its loading screen down: preloads never nest.
    bool MayLoadScreen(const char* command);
    void LoadTextureExceptions();
    // Why a file no data source has cannot be loaded: the archive's absence
    // when it is absent, else the file's own.
    std::string MissingReason() const;
    // Loads the screen a switch (or start-up, when first) leads to. False,
    // and the game ends, when the screen or a script it runs cannot be read.
    bool LoadScreen(const std::string& file, bool replace, bool first);
    // A screen, a script it runs or another file the game needs cannot be
    // read: nothing would ever answer the player. The player is told which
    // file failed and why (once, when several fail), and the game ends with
    // a failure. Every such file comes here through OnFileFault.
    void EndForFile(const std::string& file, const std::string& problem);
    void RegisterCommands();

    render::Render::Implementation* renderer_ = nullptr;
    platform::FpsCounter fps_;
    uint32_t activeLimit_ = 100;
    uint32_t inactiveLimit_ = 15;
    std::unique_ptr<render::Cursor> cursor_;
    bool preloading_ = false;
    int exitStatus_ = 0;
    // While Init runs: the game cannot start, rather than go on.
    bool starting_ = false;
    core::ptr<io::PakFileSource> archive_;
    // The needed files no data source had while the archive was not yet one.
    std::vector<std::string> missedBeforeArchive_;
    // The textures that the last preload's loading screen and overlay
    // brought into the texture cache and its list did not name.
    std::vector<std::string> loadingScreenTextures_;
    PreloadCosts preloadCosts_;
};

// The game's own window types ("sg_board", "jigsaw_board", "level_preview"),
// registered in that order.
void RegisterGameWindowTypes();
