// Test effect kinds for the effect tests: a leaf that records what happens
// to it, registered under "probe", and a parser for XML written inline.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "oru/effects/effect.h"
#include "oru/effects/factory.h"
#include "oru/xml/xml_parse.h"

namespace effect_test {

inline std::unique_ptr<TiXmlDocument> ParseXml(const std::string& text)
{
    auto document = std::make_unique<TiXmlDocument>("test");
    core::ParseXml(*document, text);
    return document;
}

// Lives while running (or, with "keep", while it has children); records
// starts, updates, draws, its text and its destruction.
class Probe : public effects::Effect
{
public:
    explicit Probe(const TiXmlElement* element = nullptr) : Effect(element)
    {
        if (element != nullptr && element->Attribute("text"))
            text = element->Attribute("text");
        if (element != nullptr && element->Attribute("name"))
            name = element->Attribute("name");
        ++alive;
    }
    ~Probe() override
    {
        --alive;
        if (onDestroy)
            onDestroy();
    }
    static Effect* Create(const TiXmlElement* element) { return new Probe(element); }

    Effect* Clone() const override { return Copy(text); }
    Effect* CloneWithText(const std::string& newText) const override { return Copy(newText); }
    void UpdateAt(uint32_t time) override
    {
        ++updates;
        lastTime = time;
        if (onUpdate)
            onUpdate(*this);
        Effect::UpdateAt(time);
    }
    void Draw() override
    {
        ++draws;
        if (onDraw)
            onDraw(*this);
        Effect::Draw();
    }
    void OnStart() override { ++starts; }
    bool IsAlive() const override { return running; }

    // Lets a test change the running flag directly.
    void SetRunning(bool flag) { running = flag; }
    using Effect::AddChild;

    std::string text;
    std::string name;
    int starts = 0;
    int updates = 0;
    int draws = 0;
    uint32_t lastTime = 0;
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onDraw;
    std::function<void()> onDestroy;
    static inline int alive = 0;

private:
    Probe* Copy(const std::string& newText) const
    {
        auto* copy = new Probe();
        copy->text = newText;
        copy->name = name;
        copy->position = position;
        copy->CloneChildrenWithText(*this, newText);
        return copy;
    }
};

inline void RegisterProbe()
{
    effects::RegisterEffects();
    effects::Factory::Instance()->Register("probe", &Probe::Create);
}

} // namespace effect_test
