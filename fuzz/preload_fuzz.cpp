// The preload lists as the application reads them: the input is served as
// "data/preload_fuzz" in front of the shipped data, and the application's
// Preload loads each entry (pictures, sounds, XML documents) behind the
// shipped loading screen, one drawn frame per entry. Properties: nothing
// crashes, the preload ends with its flag down, and the application goes
// the way the list reader (io::NameList) decides, without a second copy of
// its rules here: a list it refuses is told as damaged and nothing loads
// (the progress stays where it was), one it takes ends with the progress
// at 1 (at 0, where the loading screen puts it, when it names nothing). Of
// the reader's result, what holds whatever the rules: the names are the
// bytes' line pieces in order, no more than the limit.
#include "app/nx_app.h"
#include "fuzz/fuzz_render.h"
#include "fuzz/fuzz_support.h"
#include "oru/audio/sample_manager.h"
#include "oru/core/clock.h"
#include "oru/core/context.h"
#include "oru/core/damaged_files.h"
#include "oru/io/name_list.h"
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
    const bool told = listDamaged;
    const float progress = context->Get("reload_progress").AsFloat();
    const std::optional<io::NameList> list = io::NameList::Load("data/preload_fuzz", "data/preload_fuzz");
    if (!list) {
        FUZZ_CHECK(told);
        FUZZ_CHECK(progress == -1.0f);
    } else {
        const std::vector<std::string>& names = list->GetNames();
        FUZZ_CHECK(progress == (names.empty() ? 0.0f : 1.0f));
        // Each name after the first starts right after a line feed; the first
        // may follow what the text rules drop in front.
        FUZZ_CHECK(names.size() <= io::NameList::kMaxNames);
        std::size_t at = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            FUZZ_CHECK(names[i].find('\n') == std::string::npos);
            if (i == 0) {
                at = bytes.find(names[0]);
                FUZZ_CHECK(at <= bytes.find('\n'));
            }
            FUZZ_CHECK(at != std::string::npos && bytes.compare(at, names[i].size(), names[i]) == 0);
            at = bytes.find('\n', at + names[i].size());
            if (i + 1 < names.size()) {
                FUZZ_CHECK(at != std::string::npos);
                ++at;
            }
        }
    }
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
