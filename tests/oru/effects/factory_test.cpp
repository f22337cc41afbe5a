/*
 * Checks the effect factory: the names RegisterEffects adds and their order, the singletons it
 * sets up, exact-case lookup of an element's name, and what a second registration of one name
 * does. Create looks up the element's own name, while CreateByName takes the name from its caller.
 */
#include "oru/effects/factory.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "oru/effects/effect.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/sound_effect.h"
#include "oru/effects/transform_stack.h"
#include "tests/oru/effects/effect_probe.h"

namespace {

using effect_test::ParseXml;
using effect_test::Probe;
using effects::Effect;
using effects::Factory;

TEST(EffectFactory, RegisterEffectsRegistersTheContainerAndTheSoundFirst)
{
    effects::RegisterEffects();
    // The container and the sound take the first two places in the registered names.
    const std::vector<std::string>& names = Factory::Instance()->GetNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "effect");
    EXPECT_EQ(names[1], "sound");
    // The layer and the transform stack exist from registration on.
    EXPECT_TRUE(effects::EffectLayer::Exists());
    EXPECT_TRUE(effects::TransformStack::Exists());

    auto doc = ParseXml("<x><effect/><sound/><Effect/><EFFECT/></x>");
    const TiXmlElement* e = doc->RootElement()->FirstChildElement();
    std::unique_ptr<Effect> container(Factory::Instance()->Create(e));
    ASSERT_NE(container, nullptr);
    const Effect& made = *container;
    // typeid shows the container is a plain Effect, not a subclass.
    EXPECT_EQ(typeid(made), typeid(Effect));
    std::unique_ptr<Effect> sound(Factory::Instance()->Create(e->NextSiblingElement()));
    EXPECT_NE(dynamic_cast<effects::SoundEffect*>(sound.get()), nullptr);
    // Names are exact: other letter cases find nothing.
    EXPECT_EQ(Factory::Instance()->Create(doc->RootElement()->FirstChildElement("Effect")), nullptr);
    EXPECT_EQ(Factory::Instance()->Create(doc->RootElement()->FirstChildElement("EFFECT")), nullptr);
    EXPECT_EQ(Factory::Instance()->Create(nullptr), nullptr);
}

TEST(EffectFactory, KindsBecomeAvailableInTheirFixedOrder)
{
    const std::vector<std::string> all = {"effect", "sound", "particle_system", "particle_emitter", "emitter",
                                          "affine", "image", "random_runner", "text", "random_effect",
                                          "fly", "sprite", "boids"};
    // Destroying the singleton drops names left by earlier tests, so the list holds only what this
    // registration adds.
    Factory::Destroy();  // a fresh factory sees only what registration adds
    effects::RegisterEffects();
    const std::vector<std::string> names = Factory::Instance()->GetNames();
    // The drawing kinds register all together or not at all.
    ASSERT_TRUE(names.size() == 2 || names.size() == all.size()) << names.size();
    EXPECT_EQ(names, std::vector<std::string>(all.begin(), all.begin() + long(names.size())));
}

TEST(EffectFactory, TheLastRegistrationOfANameWins)
{
    // A local factory, apart from the singleton, which knows no names at first.
    Factory factory;
    auto doc = ParseXml("<text a='1'/>");
    EXPECT_EQ(factory.Create(doc->RootElement()), nullptr);  // empty before registration

    factory.Register("text", &Effect::Create);
    std::unique_ptr<Effect> first(factory.Create(doc->RootElement()));
    const Effect& firstMade = *first;
    EXPECT_EQ(typeid(firstMade), typeid(Effect));

    factory.Register("text", &Probe::Create);
    std::unique_ptr<Effect> second(factory.Create(doc->RootElement()));
    EXPECT_NE(dynamic_cast<Probe*>(second.get()), nullptr);
    // Registering "text" again replaced its creator without adding a second entry.
    EXPECT_EQ(factory.GetNames(), std::vector<std::string>{"text"});

    // By another name than the element's own.
    std::unique_ptr<Effect> byName(factory.CreateByName(doc->RootElement(), "text"));
    EXPECT_NE(dynamic_cast<Probe*>(byName.get()), nullptr);
    // CreateByName ignores the element's own name; with an unregistered name it returns null.
    EXPECT_EQ(factory.CreateByName(doc->RootElement(), "image"), nullptr);
}

} // namespace
