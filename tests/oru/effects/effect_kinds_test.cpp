// Every kind is registered, under its element names, in its order.
#include "oru/effects/effect_kinds.h"

#include <gtest/gtest.h>

#include "oru/effects/particle_emitter.h"
#include "tests/oru/effects/kinds_fixture.h"

namespace kinds_test {
namespace {

class EffectKindsTest : public KindsTest
{
};

// The factory may hold more than thirteen names. Only the first thirteen and their order are
// checked here.
TEST_F(EffectKindsTest, ThirteenNamesInTheirOrder)
{
    const std::vector<std::string> names = {"effect", "sound", "particle_system", "particle_emitter", "emitter",
                                            "affine", "image", "random_runner", "text", "random_effect",
                                            "fly", "sprite", "boids"};
    const auto& registered = effects::Factory::Instance()->GetNames();
    ASSERT_GE(registered.size(), names.size());
    // The size is cast to long so that it can be added to the vector's iterator.
    EXPECT_EQ(std::vector<std::string>(registered.begin(), registered.begin() + long(names.size())), names);
}

TEST_F(EffectKindsTest, BothEmitterNamesBuildTheSameEmitter)
{
    // Both documents are identical except for the element name. Each should build a
    // ParticleEmitter with the same settings.
    const core::ptr<effects::Effect> a = MakeEffect(R"(<emitter count="7" period="40" energy="3"/>)");
    const core::ptr<effects::Effect> b = MakeEffect(R"(<particle_emitter count="7" period="40" energy="3"/>)");
    auto* first = As<effects::ParticleEmitter>(a);
    auto* second = As<effects::ParticleEmitter>(b);
    EXPECT_EQ(first->count, second->count);
    EXPECT_EQ(first->timer.period, 40u);
    EXPECT_EQ(second->timer.period, 40u);
    // Without a "once" attribute, the emitter keeps emitting.
    EXPECT_FALSE(second->once);
    EXPECT_EQ(second->energyMax, 3.0f);
}

}  // namespace
}  // namespace kinds_test
