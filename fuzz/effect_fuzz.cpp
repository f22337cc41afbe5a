// Effect files built through the factory, cloned, started, updated and drawn
// by the real renderer; the prototype goes before its clone is done. The
// input is also served as a sprite file, so sprites and flocks can name it.
// Properties: nothing crashes, and the counts read from the file stay within
// their bounds.
#include "fuzz/fuzz_render.h"
#include "fuzz/fuzz_support.h"
#include "oru/core/clock.h"
#include "oru/effects/effect.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/factory.h"
#include "oru/effects/particle_system.h"
#include "oru/render/texture_manager.h"

namespace {

uint32_t g_now = 1000;

// Particles at most in any system of the tree.
size_t MostParticles(const effects::Effect& effect)
{
    size_t most = 0;
    if (const auto* system = dynamic_cast<const effects::ParticleSystem*>(&effect))
        most = system->GetParticles().size();
    for (const core::ptr<effects::Effect>& child : effect.GetChildren())
        most = std::max(most, MostParticles(*child));
    return most;
}

void Frame(effects::Effect& effect)
{
    g_now += 40;
    effect.Update();
    fuzz::DrawFrame([&] { effect.Draw(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        core::SetRealTimeSource([] { return g_now; });
        effects::RegisterEffects();
        fuzz::Renderer();
        return true;
    }();
    (void)ready;
    const std::string bytes = fuzz::Bytes(data, size);
    fuzz::ServeOnly({{"fx.xml", bytes}, {"data/sprites/s.xml", bytes}});
    {
        core::ptr<effects::Effect> proto(new effects::Effect(std::string("fx.xml")));
        core::ptr<effects::Effect> clone(proto->Clone());
        clone->SetPosition(math::Vector2(400, 300));
        clone->Start(false);
        for (int i = 0; i < 4; ++i)
            Frame(*clone);
        proto.reset();
        core::ptr<effects::Effect> again(clone->CloneWithText("fuzz"));
        again->Start(false);
        for (int i = 0; i < 4; ++i) {
            Frame(*clone);
            Frame(*again);
        }
        FUZZ_CHECK(MostParticles(*clone) <= effects::ParticleSystem::kMaxParticles);
    }
    effects::EffectLayer::Destroy();
    core::Singleton<render::TextureManager>::Destroy();
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {
        // Emitters inside kinds that share their children with clones.
        "<effect><particle_system width=\"4\" height=\"4\" start_color=\"ff0000\">"
        "<image w=\"8\" h=\"8\"><emitter count=\"20\" period=\"10\" energy_min=\"1\" energy_max=\"2\">"
        "<speed direction=\"90\" spread=\"30\" min=\"10\" max=\"50\"/></emitter></image>"
        "<text text=\"hi\"><emitter count=\"3\"/></text><boids count=\"2\"><emitter count=\"2\"/></boids>"
        "</particle_system></effect>",
        // Counts far beyond their bounds.
        "<effect><particle_system><emitter count=\"4294967295\" period=\"1\"/></particle_system>"
        "<random_runner count=\"4294967295\" period=\"1\" loop=\"1\"><points><p x=\"1\"/></points>"
        "<running_effect><image/></running_effect></random_runner>"
        "<random_effect count=\"4000000000\"><running_effects><image/></running_effects></random_effect>"
        "<boids count=\"4294967295\"/></effect>",
        // A sprite file that shows itself, through a sprite effect and a flock.
        "<effect><sprite filename=\"data/sprites/s.xml\"/><boids filename=\"data/sprites/s.xml\" count=\"3\"/></effect>"
        "<sprite w=\"4\" h=\"4\"><animation name=\"a\" default=\"true\" loop=\"true\"><frame color=\"ff00ff\" "
        "length=\"50\"/><over_effect><sprite filename=\"data/sprites/s.xml\"/></over_effect></animation></sprite>",
        "<effect><affine><animation><key tm=\"0\" x=\"0\"/><key tm=\"100\" x=\"10\" sx=\"1e999\"/></animation>"
        "<fly x=\"1\" y=\"2\"><image w=\"nan\"/></fly></affine><sound sample=\"none.wav\" loop=\"1\"/></effect>",
    };
}
