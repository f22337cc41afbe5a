// The preload lists as the application reads them: the input is served as
// "data/preload_fuzz" in front of the shipped data, and the application's
// Preload loads each entry (pictures, sounds, XML documents) behind the
// shipped loading screen, one drawn frame per entry. Properties: nothing
// crashes, the preload ends with its flag down, and a list that is neither
// too large nor told as damaged ends with the progress at 1.
#include "app/nx_app.h"
#include "fuzz/fuzz_render.h"
#include "fuzz/fuzz_support.h"
#include "oru/audio/sample_manager.h"
#include "oru/core/clock.h"
#include "oru/core/context.h"
#include "oru/core/damaged_files.h"
#include "oru/core/text.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/factory.h"
#include "oru/gui/root_window.h"
#include "oru/gui/style_cache.h"
#include "oru/gui/widgets/register_widgets.h"
#include "oru/io/file_system_source.h"
#include "oru/render/font_manager.h"
#include "oru/render/texture_manager.h"

namespace {

uint32_t g_now = 1000;

// The application without a script interpreter: handlers go to the script
// facade with no engine behind it.
class App : public NxApp
{
protected:
    void InstallScriptEngine() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static App* app = [] {
        core::SetRealTimeSource([] { return g_now; });
        effects::RegisterEffects();
        gui::RegisterWidgets();
        fuzz::Renderer();
        core::Singleton<audio::SampleManager>::Instance()->SetPath("data/sfx/");
        return new App;   // lives as long as the process, as in the game
    }();
    const std::string bytes = fuzz::Bytes(data, size);
    core::Singleton<core::XmlCache>::Destroy();
    io::Loader* loader = core::Singleton<io::Loader>::Instance();
    loader->Clear();
    loader->AddSource(core::ptr<io::Loader::Source>(new fuzz::MemorySource({{"data/preload_fuzz", bytes}})));
    loader->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource(ORU_SOURCE_DIR "/")));
    core::Singleton<render::FontManager>::Instance()->SetPath("data/fonts/");
    core::Context* context = core::Singleton<core::Context>::Instance();
    context->Set("reload_progress", Value(-1.0f));
    bool listDamaged = false;
    core::Singleton<core::DamagedFiles>::Instance()->SetHandler(
        [&listDamaged](const std::string& file, core::DamagedFiles::Fault, const std::string&, core::DamagedFiles::Need) {
            listDamaged = listDamaged || file == "data/preload_fuzz";
        });

    app->Preload("fuzz", "data/gui/load.xml", "data/gui/load_nl.xml");

    FUZZ_CHECK(!app->IsPreloading());
    const std::string text = bytes.substr(0, bytes.find('\0'));
    const bool accepted = bytes.size() <= NxApp::kMaxPreloadBytes &&
                          core::Split(text, "\n").size() <= NxApp::kMaxPreloadEntries && !listDamaged;
    if (accepted)
        FUZZ_CHECK(context->Get("reload_progress").AsFloat() == 1.0f);
    core::Singleton<core::DamagedFiles>::Instance()->SetHandler(nullptr);
    core::Singleton<gui::RootWindow>::Destroy();
    core::Singleton<gui::StyleCache>::Destroy();
    effects::EffectLayer::Destroy();
    core::Singleton<render::TextureManager>::Instance()->Clear();
    core::Singleton<audio::SampleManager>::Instance()->Clear();
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    std::vector<std::string> seeds = {
        "",
        "\n\n",
        // Names that leave the data, name nothing, or end in a kind's suffix only.
        fuzz::Raw("../../etc/passwd\n/abs.png\ndata/gfx/none.png\n.xml\n.ogg\nx\r\ndata/gui/load.xml\0after\n"),
    };
    // The start of each shipped list: a whole one draws a frame for each of
    // hundreds of entries, too slow for one input under the sanitizer.
    for (const char* name : {"main", "game", "jigsaw", "map"}) {
        const std::optional<std::string> list = fuzz::GetFile(std::string(ORU_SOURCE_DIR "/data/preload_") + name);
        if (!list)
            continue;
        size_t end = 0;
        for (int line = 0; line < 6 && end != std::string::npos; ++line)
            end = list->find('\n', end == 0 ? 0 : end + 1);
        seeds.push_back(list->substr(0, end));
    }
    return seeds;
}
