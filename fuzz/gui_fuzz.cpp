// Gui screens built through the window factory with every widget tag, laid
// out, updated, drawn by the real renderer and clicked where the input's own
// bytes say; the input is served as the screen, as a file its containers
// can name, and as a font. Handlers go to the script facade without an
// engine. Property: nothing crashes.
#include "fuzz/fuzz_render.h"
#include "fuzz/fuzz_support.h"
#include "oru/core/clock.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/factory.h"
#include "oru/gui/event.h"
#include "oru/gui/root_window.h"
#include "oru/gui/style_cache.h"
#include "oru/gui/widgets/register_widgets.h"
#include "oru/render/font_manager.h"
#include "oru/render/texture_manager.h"

namespace {

uint32_t g_now = 1000;

void Frame(gui::RootWindow& root)
{
    g_now += 40;
    root.Update();
    fuzz::DrawFrame([&] { root.Draw(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        core::SetRealTimeSource([] { return g_now; });
        effects::RegisterEffects();
        gui::RegisterWidgets();
        fuzz::Renderer();
        return true;
    }();
    (void)ready;
    const std::string bytes = fuzz::Bytes(data, size);
    fuzz::ServeOnly({{"screen.gui", bytes}, {"part.gui", bytes}, {"data/fonts/f.xml", bytes}});
    core::Singleton<render::FontManager>::Instance()->SetPath("data/fonts/");
    {
        gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
        root->LoadGui("screen.gui", true);
        Frame(*root);
        // Clicks where the input's first bytes say, each over two frames.
        for (size_t i = 0; i + 1 < bytes.size() && i < 16; i += 2) {
            const math::Vector2 point(float(uint8_t(bytes[i])) * 800 / 256, float(uint8_t(bytes[i + 1])) * 600 / 256);
            root->HandleEvent(gui::Event(gui::Event::MouseMove, point, point));
            root->HandleEvent(gui::Event(gui::Event::MouseDown, 0, point));
            Frame(*root);
            root->HandleEvent(gui::Event(gui::Event::MouseUp, 0, point));
            root->HandleEvent(gui::Event(gui::Event::Char, 'a'));
            Frame(*root);
        }
    }
    core::Singleton<gui::RootWindow>::Destroy();
    core::Singleton<gui::StyleCache>::Destroy();
    core::Singleton<render::FontManager>::Destroy();
    effects::EffectLayer::Destroy();
    core::Singleton<render::TextureManager>::Destroy();
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {
        // Every widget tag once.
        "<gui x=\"0\" y=\"0\" w=\"800\" h=\"600\"><container id=\"c\" x=\"10\" y=\"10\" w=\"300\" h=\"200\">"
        "<image id=\"i\" w=\"10\" h=\"10\" color=\"ff0000\"/><text id=\"t\" font=\"f.xml\" text=\"Ab\" size=\"1e999\"/>"
        "<button id=\"b\" x=\"20\" y=\"20\" w=\"50\" h=\"20\"/><unibutton id=\"u\" w=\"20\" h=\"20\"/>"
        "<progress id=\"p\" w=\"100\" h=\"5\" key=\"pv\"/><slider id=\"s\" w=\"100\" h=\"10\" key=\"sv\"/>"
        "<checkbox id=\"k\" w=\"10\" h=\"10\"/><unicheckbox id=\"uk\" w=\"10\" h=\"10\"/>"
        "<clickable id=\"cl\" w=\"10\" h=\"10\"/><edit id=\"e\" w=\"100\" h=\"20\" font=\"f.xml\"/>"
        "<editbox id=\"e2\" w=\"100\" h=\"20\"/><listbox id=\"l\" w=\"100\" h=\"50\" font=\"f.xml\"/>"
        "<userlistbox id=\"ul\" w=\"100\" h=\"50\"/><link id=\"ln\" x=\"5\" y=\"5\" w=\"300\" h=\"40\" text=\"go\"/>"
        "<effect id=\"fx\"><particle_system><emitter count=\"4294967295\" period=\"1\"/></particle_system></effect>"
        "<imagebox id=\"ib\" w=\"10\" h=\"10\"/><number id=\"n\" value=\"12\"/>"
        "<dmesh id=\"d\" w=\"50\" h=\"50\" mesh_w=\"4294967295\" mesh_h=\"1\"/><textbox id=\"tb\" w=\"100\" h=\"40\"/>"
        "<boardedit id=\"be\" board_w=\"4294967295\" board_h=\"100000\" w=\"100\" h=\"100\"><layers><layer/></layers>"
        "</boardedit><board_edit id=\"be2\" board_w=\"3\" board_h=\"2\"/><spinbox id=\"sb\" w=\"50\" h=\"20\"/>"
        "<progress_button id=\"pb\" w=\"50\" h=\"20\"/><powerup_button id=\"pu\" w=\"50\" h=\"20\"/>"
        "<powerupbutton id=\"pu2\"/></container>"
        "<handlers><handler name=\"on_load\" code=\"x\"/></handlers></gui>",
        // A screen whose container names the screen itself, and one naming a part that names it back.
        "<gui><container id=\"self\" filename=\"screen.gui\"/><container id=\"part\" filename=\"part.gui\"/></gui>",
        // Characters beyond one byte, and a font made of the same file.
        "<gui><text font=\"f.xml\" text=\"&#8364;&#x4E2D;&#65;\"/><link font=\"f.xml\" text=\"&#8482;\"/></gui>"
        "<font filename=\"none.png\" size=\"12\"><char id=\"65\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" "
        "xadvance=\"10\"/></font>",
    };
}
