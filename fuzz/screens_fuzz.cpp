// The game's own windows on screens: the input is served as a screen file
// holding the playing field ("sg_board"), the level preview
// ("level_preview") and the jigsaw ("jigsaw_board") among other widgets,
// with the shipped data (levels, pictures, effects) behind it. The screen is
// laid out, updated, drawn by the real renderer and clicked where the
// input's bytes say; the preview is sent to levels and the jigsaw gets a
// picture the bytes pick. Handlers go to the script facade without an
// engine. Property: nothing crashes, and the preview's level stays readable.
#include "fuzz/fuzz_render.h"
#include "fuzz/fuzz_support.h"
#include "mz/screens/game.h"
#include "mz/screens/jigsaw.h"
#include "mz/screens/level_preview.h"
#include "oru/core/clock.h"
#include "oru/core/context.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/factory.h"
#include "oru/gui/event.h"
#include "oru/gui/root_window.h"
#include "oru/gui/style_cache.h"
#include "oru/gui/widgets/register_widgets.h"
#include "oru/io/file_system_source.h"
#include "oru/render/font_manager.h"
#include "settings/config.h"
#include "settings/level_set.h"
#include "settings/user.h"
#include "settings/users.h"

namespace {

uint32_t g_now = 1000;

void Frame(gui::RootWindow& root)
{
    g_now += 40;
    core::Singleton<core::Clock>::Destroy();
    root.Update();
    fuzz::DrawFrame([&] { root.Draw(); });
}

// The input as the screen, in front of the shipped data.
void Serve(const std::string& screen)
{
    core::Singleton<core::XmlCache>::Destroy();
    io::Loader* loader = core::Singleton<io::Loader>::Instance();
    loader->Clear();
    loader->AddSource(core::ptr<io::Loader::Source>(new fuzz::MemorySource({{"screen.gui", screen}})));
    loader->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource(ORU_SOURCE_DIR "/")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        core::SetRealTimeSource([] { return g_now; });
        Config::SetFileName("");
        Users::SetFileName("");
        // The board writes its statistics row into the per-user folder.
        setenv("XDG_DATA_HOME", fuzz::ScratchPath("xdg").c_str(), 1);
        Serve(std::string());
        core::Singleton<Config>::Instance()->LoadDefaults("data/defaults.cfg");
        core::Singleton<LevelSet>::Instance()->Load("data/levels.xml");
        effects::RegisterEffects();
        gui::RegisterWidgets();
        mz::Game::RegisterType();
        mz::Jigsaw::RegisterType();
        mz::LevelPreview::RegisterType();
        fuzz::Renderer();
        return true;
    }();
    (void)ready;
    const std::string bytes = fuzz::Bytes(data, size);
    Serve(bytes);
    core::Singleton<render::FontManager>::Instance()->SetPath("data/fonts/");
    const auto byte = [&](size_t i) { return bytes.empty() ? 0u : unsigned(uint8_t(bytes[i % bytes.size()])); };
    {
        Users* users = core::Singleton<Users>::Instance();
        core::ptr<User> player(new User("fuzz"));
        player->Set("max_level", Value(byte(0) % 40));
        player->Set("last_level", Value(byte(0) % 40));
        player->Set("tokens", Value(byte(5) * 100));
        users->Add(player);
        users->Select("fuzz");
        core::Context* context = core::Singleton<core::Context>::Instance();
        context->Set("custom_play", Value(std::string(byte(1) % 2 ? "1" : "0")));
        context->Set("jigsaw_image", Value("data/gfx/backgrounds/walps/e" + std::to_string(1 + byte(2) % 3) + "_" +
                                           std::to_string(1 + byte(3) % 3) + ".jpg"));

        gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
        root->LoadGui("screen.gui", true);
        Frame(*root);
        if (const core::ptr<gui::Window> preview = root->FindChild("preview")) {
            preview->SetProperty("level_id", Value(int32_t(byte(4)) - 8));
            FUZZ_CHECK(preview->GetProperty("level_id").ToString() == "opa");
        }
        // Clicks where the input's bytes say, each over two frames.
        for (size_t i = 0; i + 1 < bytes.size() && i < 8; i += 2) {
            const math::Vector2 point(float(uint8_t(bytes[i])) * 800 / 256, float(uint8_t(bytes[i + 1])) * 600 / 256);
            root->HandleEvent(gui::Event(gui::Event::MouseMove, point, point));
            root->HandleEvent(gui::Event(gui::Event::MouseDown, 0, point));
            Frame(*root);
            root->HandleEvent(gui::Event(gui::Event::MouseUp, 0, point));
            Frame(*root);
        }
        for (int i = 0; i < 2; ++i)
            Frame(*root);
        root->Clear();
        users->Delete("fuzz");
    }
    core::Singleton<gui::RootWindow>::Destroy();
    core::Singleton<gui::StyleCache>::Destroy();
    effects::EffectLayer::Destroy();
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    std::vector<std::string> seeds = {
        // Each window once, with the values the shipped screens give them.
        "<gui x=\"0\" y=\"0\" w=\"800\" h=\"600\"><sg_board id=\"board\" x=\"70\" y=\"60\" w=\"660\" h=\"480\">"
        "<handlers><handler name=\"on_win\" code=\"x\"/></handlers></sg_board></gui>",
        "<gui><level_preview id=\"preview\" x=\"444\" y=\"100\" w=\"330\" h=\"240\"/></gui>",
        "<gui><jigsaw_board id=\"jigsaw\" x=\"100\" y=\"100\" w=\"600\" h=\"450\"/></gui>",
        // All three, overlapping, with sizes out of bounds.
        "<gui><sg_board id=\"board\" x=\"-10\" y=\"0\" w=\"4294967295\" h=\"0\"/>"
        "<level_preview id=\"preview\" x=\"0\" y=\"0\" w=\"1\" h=\"1e30\"/>"
        "<jigsaw_board id=\"jigsaw\" x=\"0\" y=\"0\" w=\"0\" h=\"0\"/></gui>",
    };
    // The shipped screens that hold them.
    for (const char* name : {"game.xml", "jigsaw.xml", "map.xml"})
        if (std::optional<std::string> screen = fuzz::GetFile(std::string(ORU_SOURCE_DIR "/data/gui/") + name))
            seeds.push_back(*screen);
    return seeds;
}
