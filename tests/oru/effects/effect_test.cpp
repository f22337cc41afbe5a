#include "oru/effects/effect.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "oru/effects/factory.h"
#include "oru/effects/sound_effect.h"
#include "oru/effects/transform_stack.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using effects::Effect;

// In-memory XML for the tests; files go through the document cache.
std::unique_ptr<TiXmlDocument> ParseEffectXml(const std::string& text)
{
    auto document = std::make_unique<TiXmlDocument>();
    document->Parse(text.c_str());
    return document;
}

// A leaf that lives while running and counts what happens to it.
class ProbeEffect : public Effect
{
public:
    explicit ProbeEffect(const TiXmlElement* element = nullptr) : Effect(element) {}
    static Effect* Create(const TiXmlElement* element) { return new ProbeEffect(element); }
    Effect* Clone() const override
    {
        auto* copy = new ProbeEffect();
        copy->position = position;
        copy->CloneChildren(*this);
        return copy;
    }
    void UpdateAt(uint32_t time) override
    {
        ++updates;
        Effect::UpdateAt(time);
    }
    void OnStart() override { ++starts; }
    bool IsAlive() const override { return running; }
    int updates = 0;
    int starts = 0;
};

class EffectTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        effects::RegisterEffects();
        effects::Factory::Instance()->Register("probe", &ProbeEffect::Create);
    }
};

TEST_F(EffectTreeTest, AContainerWithoutChildrenIsNotAlive)
{
    Effect empty;
    EXPECT_FALSE(empty.IsAlive());
    EXPECT_FALSE(empty.IsRunning());
    empty.Start(false);
    EXPECT_TRUE(empty.IsRunning());
    EXPECT_FALSE(empty.IsAlive());
}

TEST_F(EffectTreeTest, LoadsChildrenThroughTheFactoryAndSkipsUnknownNames)
{
    auto doc = ParseEffectXml("<effect x='5' y='6'><probe x='1'/><Probe/><nothing/><effect><probe/></effect></effect>");
    Effect tree(doc->RootElement());
    EXPECT_EQ(tree.GetPosition(), math::Vector2(5, 6));
    ASSERT_EQ(tree.GetChildren().size(), 2u);
    EXPECT_NE(dynamic_cast<ProbeEffect*>(tree.GetChildren()[0].get()), nullptr);
    EXPECT_EQ(tree.GetChildren()[0]->GetParent(), &tree);
    EXPECT_EQ(tree.GetChildren()[1]->GetChildren()[0]->GetRoot(), &tree);
}

} // namespace
