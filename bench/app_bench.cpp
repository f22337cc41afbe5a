// app_bench: the application started in-process on the offscreen driver:
// the time from Init to the first presented frame, then "preload_main" and
// "preload_game" each against the plain way of doing the same work (every
// file of the screen's preload list read, the pictures decoded with
// SDL_image, one after another), alternated five times in one run; the
// process's peak resident memory; and what each step of the two switches
// took (the list, the loading frames, each kind of file, the board, the
// screen), so a change that adds to one shows where; and the resident
// memory once the switches are over, beside the peak.
//
//   app_bench [FOLDER]   FOLDER holds data/ or data.pak (default: the
//                        repository when its data has the game's preload
//                        lists, else a data set the benchmark writes)
//
// It plays as a player's game does, with a player selected. With
// APP_BENCH_CAPTURE set to a folder it measures nothing: on a clock that
// stands still it runs every screen switch once and writes, per switch, the
// first and the last loading frame shown and the screen once it stands
// ("<command>_load_first.png", "<command>_load_last.png",
// "<command>_screen.png"), to compare the screens of two builds.
//
// With APP_BENCH_ROUNDS=N it runs N rounds of main menu, shop, main menu,
// gallery, main menu, map, main menu instead, and prints the resident memory
// after each round; with APP_BENCH_SOAK=S it switches screens (the game's
// among them) for S seconds and prints the resident memory once a round.
// Each screen stands for APP_BENCH_FRAMES frames (default 150, about what a
// player's glance at it shows) before the next switch.
#include "bench/bench_support.h"

#include <SDL_image.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/nx_app.h"
#include "compat/d3d8/test_switches.h"
#include "oru/core/clock.h"
#include "oru/core/context.h"
#include "oru/core/functor_registry.h"
#include "oru/core/log.h"
#include "oru/core/random.h"
#include "oru/core/text.h"
#include "oru/io/loader.h"
#include "oru/io/name_list.h"
#include "oru/io/stream_io.h"
#include "oru/script/ruby/engine_ruby.h"
#include "settings/user.h"
#include "settings/users.h"
#include "tests/support/picture_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void Put(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

void PutBytes(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    Put(file, std::string(bytes.begin(), bytes.end()));
}

// A small data set of the shape of the game's: screens, backgrounds, ball
// strips, particles, documents, and the two preload lists.
void WriteFixture(const fs::path& root)
{
    auto pattern = [](uint32_t seed) {
        return [seed](int x, int y) -> uint32_t {
            uint32_t v = uint32_t(x * 7 + y * 13) ^ seed;
            return 0xFF000000u | ((v * 2654435761u) & 0x00FFFFFFu);
        };
    };
    std::string mainList;
    std::string gameList;
    auto add = [](std::string& list, const std::string& name) { list += (list.empty() ? "" : "\n") + name; };
    for (int i = 0; i < 2; ++i) {
        std::string name = "data/gfx/backgrounds/back" + std::to_string(i) + ".jpg";
        PutBytes(root / name, test_support::WriteJpeg(800, 600, false, pattern(uint32_t(i)), 88));
        add(i == 0 ? mainList : gameList, name);
    }
    for (int i = 0; i < 16; ++i) {
        std::string name = "data/gfx/ui/button" + std::to_string(i) + ".png";
        PutBytes(root / name, test_support::WritePng(test_support::PngKind::Rgba, 192, 48, pattern(100u + i)));
        add(mainList, name);
        add(gameList, name);
    }
    for (int i = 0; i < 8; ++i) {
        std::string name = "data/gfx/balls/ball" + std::to_string(i) + ".png";
        PutBytes(root / name, test_support::WritePng(test_support::PngKind::Rgba, 640, 64, pattern(200u + i)));
        add(gameList, name);
    }
    for (int i = 0; i < 12; ++i) {
        std::string name = "data/gfx/fx/particle" + std::to_string(i) + ".png";
        PutBytes(root / name, test_support::WritePng(test_support::PngKind::Rgba, 32, 32, pattern(300u + i)));
        add(gameList, name);
    }
    for (int i = 0; i < 10; ++i) {
        std::string name = "data/effects/effect" + std::to_string(i) + ".xml";
        Put(root / name, "<effect><affine duration=\"500\"/></effect>");
        add(gameList, name);
    }
    Put(root / "data/preload_main", mainList);
    Put(root / "data/preload_game", gameList);
    const std::string screen = "<gui><image x=\"0\" y=\"0\" w=\"800\" h=\"600\" texture=\"data/gfx/backgrounds/back0.jpg\"/>"
                               "<image x=\"300\" y=\"200\" w=\"192\" h=\"48\" texture=\"data/gfx/ui/button0.png\"/></gui>";
    Put(root / "data/gui/splash/splash1.xml", screen);
    Put(root / "data/gui/main.xml", screen);
    Put(root / "data/gui/game.xml", screen);
    Put(root / "data/gui/load.xml", "<gui><image x=\"0\" y=\"0\" w=\"800\" h=\"600\" color=\"102040\"/></gui>");
    Put(root / "data/gui/load_nl.xml", "<gui/>");
}

// The plain way: read every file of the list and decode its pictures.
double RawPreload(const std::vector<std::string>& entries)
{
    auto start = Clock::now();
    io::Loader* loader = core::Singleton<io::Loader>::Instance();
    for (const std::string& entry : entries) {
        std::string tail = entry.size() > 4 ? entry.substr(entry.size() - 4) : std::string();
        // Through the same sources as the game (folder or archive), without
        // the loader's log line.
        std::optional<std::string> bytes = io::ReadAll(loader->Open(entry));
        if (!bytes || tail == ".xml" || tail == ".ogg")
            continue;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
        if (SDL_Surface* surface = IMG_Load_RW(rw, 1))
            SDL_FreeSurface(surface);
    }
    return Ms(start, Clock::now());
}

double EnginePreload(const char* command)
{
    auto start = Clock::now();
    (*core::Singleton<core::FunctorRegistry>::Instance()->Parse(command))();
    return Ms(start, Clock::now());
}

// The entries as the game reads them.
std::vector<std::string> ListOf(const std::string& name)
{
    const std::string file = "data/preload_" + name;
    const std::optional<io::NameList> list = io::NameList::Load(file, file, core::FileNeed::kOptional);
    return list ? list->GetNames() : std::vector<std::string>();
}

// What each step of a switch took, as medians over the runs.
struct StepCosts
{
    std::vector<double> emptying, list, loadingScreen, frames, pictures, documents, samples, board, screen;

    void Add(const NxApp::PreloadCosts& c)
    {
        emptying.push_back(c.emptying);
        list.push_back(c.list);
        loadingScreen.push_back(c.loadingScreen);
        frames.push_back(c.frames);
        pictures.push_back(c.pictures);
        documents.push_back(c.documents);
        samples.push_back(c.samples);
        board.push_back(c.board);
        screen.push_back(c.screen);
    }
    void Print(const char* command) const
    {
        std::printf("app_start: %s steps (medians, ms): caches emptied %.1f, list read and checked %.2f, loading "
                    "screen %.1f, loading frames %.1f, pictures %.1f, XML %.1f, samples %.1f, board %.1f, screen "
                    "%.1f\n",
                    command, bench::Median(emptying), bench::Median(list), bench::Median(loadingScreen),
                    bench::Median(frames), bench::Median(pictures), bench::Median(documents), bench::Median(samples),
                    bench::Median(board), bench::Median(screen));
    }
};

// Discards the log (its lines would be timed with the work); with
// APP_BENCH_TRACE set, prints each line on standard error with the
// milliseconds since the start, to see where the time goes.
class QuietWriter : public core::Log::Writer
{
public:
    void Write(const std::string& t) override { Write(t.c_str()); }
    void Write(const char* t) override
    {
        if (std::getenv("APP_BENCH_TRACE"))
            std::fprintf(stderr, "%8.1f %s\n", Ms(start_, Clock::now()), t);
    }
    Clock::time_point start_ = Clock::now();
};

// Writes what the window shows now as a PNG file.
void SaveWindow(const fs::path& file)
{
    auto* renderer = dynamic_cast<render::RenderD3D8*>(core::Singleton<render::Render>::Instance()->GetImplementation());
    int width = 0, height = 0;
    std::vector<DWORD> pixels =
        renderer != nullptr ? compat_d3d8_TestReadWindow(renderer->GetDevice(), &width, &height) : std::vector<DWORD>();
    if (pixels.empty()) {
        std::fprintf(stderr, "app_bench: nothing to capture for %s\n", file.c_str());
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
}

// Captures the first loading frame: once the second step's progress is
// published, the window shows the frame drawn before the first resource.
class FirstLoadingFrame : public core::Observer
{
public:
    void Notify() override
    {
        ++settings_;
        if (settings_ == 3 && !file.empty())
            SaveWindow(file);
    }
    void Start(const fs::path& to)
    {
        file = to;
        settings_ = 0;
    }
    fs::path file;

private:
    int settings_ = 0;
};

// What the process holds in memory now, as the kernel counts it.
double ResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

double PeakMb()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

int EnvNumber(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// Screen switches as a player makes them, each screen shown for a while;
// the resident memory after each round.
int Rounds(NxApp* app, int rounds, int soakSeconds)
{
    const int frames = EnvNumber("APP_BENCH_FRAMES", 150);
    const std::vector<const char*> round =
        soakSeconds > 0 ? std::vector<const char*>{"preload_shop", "preload_main", "preload_gallery", "preload_main",
                                                   "preload_map", "preload_game", "preload_main", "preload_custom",
                                                   "preload_jigsaw", "preload_main"}
                        : std::vector<const char*>{"preload_shop", "preload_main", "preload_gallery",
                                                   "preload_main", "preload_map", "preload_main"};
    auto show = [&](const char* command) {
        EnginePreload(command);
        for (int f = 0; f < frames; ++f)
            app->Frame();
    };
    show("preload_main");
    std::printf("app_rounds: start %.1f MB resident\n", ResidentMb());
    const auto start = Clock::now();
    for (int r = 1; soakSeconds > 0 ? Ms(start, Clock::now()) < soakSeconds * 1000.0 : r <= rounds; ++r) {
        for (const char* command : round)
            show(command);
        const struct mallinfo2 heap = mallinfo2();
        std::printf("app_rounds: round %d at %.0f s: %.1f MB resident, peak %.1f MB; heap %.1f MB in use, %.1f MB "
                    "free, %.1f MB mapped apart\n",
                    r, Ms(start, Clock::now()) / 1000.0, ResidentMb(), PeakMb(), double(heap.uordblks) / 1048576.0,
                    double(heap.fordblks) / 1048576.0, double(heap.hblkhd) / 1048576.0);
        std::fflush(stdout);
    }
    return 0;
}

int Capture(NxApp* app, const fs::path& folder)
{
    fs::create_directories(folder);
    FirstLoadingFrame first;
    core::Context* context = core::Singleton<core::Context>::Instance();
    context->AddListener("reload_progress", &first);
    for (const char* command : {"preload_main", "preload_map", "preload_custom", "preload_shop", "preload_gallery",
                                "preload_garden", "preload_garden2", "preload_garden3", "preload_game",
                                "preload_jigsaw", "preload_main"}) {
        // The same draws of chance every run.
        core::Singleton<core::Random>::Instance()->Seed(7);
        first.Start(folder / (std::string(command) + "_load_first.png"));
        EnginePreload(command);
        first.file.clear();
        // Nothing is presented between the last loading frame and the
        // application's next frame.
        SaveWindow(folder / (std::string(command) + "_load_last.png"));
        app->Frame();
        app->Frame();
        SaveWindow(folder / (std::string(command) + "_screen.png"));
    }
    context->RemoveListener("reload_progress", &first);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    script::EngineRuby::InitProcess(&argc, &argv);
    bench::UseHeadlessDrivers();
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    fs::path folder;
    bool fixture = false;
    if (argc > 1) {
        folder = argv[1];
    } else if (fs::exists(fs::path(SOURCE_ROOT) / "data/preload_game")) {
        folder = SOURCE_ROOT;
    } else {
        folder = fs::temp_directory_path() / ("app_bench_" + std::to_string(getpid()));
        WriteFixture(folder);
        fixture = true;
    }
    const fs::path userFolder = fs::temp_directory_path() / ("app_bench_user_" + std::to_string(getpid()));
    setenv("XDG_DATA_HOME", userFolder.c_str(), 1);
    fs::current_path(folder);
    core::GetLog().SetWriter(std::make_unique<QuietWriter>());

    // The interpreter measures its stack from here.
    script::EngineRuby::Install();
    auto* platform = new platform::PlatformWin32;
    core::Singleton<platform::Platform>::Instance()->SetImplementation(platform);
    core::Singleton<render::Render>::Instance()->SetImplementation(new render::RenderD3D8);
    auto* app = new NxApp;  // as in the game, never deleted

    const char* capture = std::getenv("APP_BENCH_CAPTURE");
    if (capture != nullptr && *capture != '\0')
        core::SetRealTimeSource([] { return uint32_t(100000); });

    auto start = Clock::now();
    app->Init();
    app->Frame();
    const double firstFrame = Ms(start, Clock::now());

    // A player's game has a player selected: the main menu opens no profile
    // screen over itself.
    Users* users = core::Singleton<Users>::Instance();
    if (!users->Find("bench"))
        users->Add(core::ptr<User>(new User("bench")));
    users->Select("bench");

    if (capture != nullptr && *capture != '\0') {
        const int status = Capture(app, capture);
        fs::remove_all(userFolder);
        std::fflush(stdout);
        std::_Exit(status);
    }

    const int rounds = EnvNumber("APP_BENCH_ROUNDS", 0), soak = EnvNumber("APP_BENCH_SOAK", 0);
    if (rounds > 0 || soak > 0) {
        const int status = Rounds(app, rounds, soak);
        fs::remove_all(userFolder);
        std::fflush(stdout);
        std::_Exit(status);
    }

    // The board's graphics load once per process: the first switch pays it.
    EnginePreload("preload_main");
    const std::vector<std::string> mainList = ListOf("main");
    const std::vector<std::string> gameList = ListOf("game");
    std::vector<double> mainEngine, mainRaw, gameEngine, gameRaw;
    StepCosts mainSteps, gameSteps;
    for (int i = 0; i < 5; ++i) {
        mainRaw.push_back(RawPreload(mainList));
        mainEngine.push_back(EnginePreload("preload_main"));
        mainSteps.Add(app->GetPreloadCosts());
        gameRaw.push_back(RawPreload(gameList));
        gameEngine.push_back(EnginePreload("preload_game"));
        gameSteps.Add(app->GetPreloadCosts());
        app->Frame();
    }
    const double resident = ResidentMb();

    const double me = bench::Median(mainEngine), mr = bench::Median(mainRaw);
    const double ge = bench::Median(gameEngine), gr = bench::Median(gameRaw);
    std::printf("app_start: first frame %.1f ms; preload_game %.1f ms, raw %.1f ms, ratio %.2f\n", firstFrame, ge, gr,
                gr > 0 ? ge / gr : 0.0);
    std::printf("app_start: preload_main %.1f ms, raw %.1f ms, ratio %.2f; lists of %zu and %zu entries%s\n", me, mr,
                mr > 0 ? me / mr : 0.0, mainList.size(), gameList.size(),
                fixture ? " (the benchmark's own data)" : "");
    std::printf("app_start: resident memory after the switches %.1f MB, peak %.1f MB\n", resident, PeakMb());
    mainSteps.Print("preload_main");
    gameSteps.Print("preload_game");
    std::fflush(stdout);

    std::error_code ignored;
    fs::remove_all(userFolder, ignored);
    if (fixture)
        fs::remove_all(folder, ignored);
    // Leave without tearing down: the game never destroys its application.
    std::_Exit(0);
}
