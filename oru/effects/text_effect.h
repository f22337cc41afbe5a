// One line of bitmap-font text at the effect's position, laid out once into
// a text mesh. CloneWithText rebuilds the mesh from a given text (score
// pop-ups).
//
//   <text font="score.xml" size="20" align="center" color="ffcc00">score_label</text>
#pragma once

#include "oru/core/ptr.h"
#include "oru/effects/effect.h"
#include "oru/math/color.h"

class TiXmlElement;

namespace render {
class IFont;
class TextMesh;
}

namespace effects {

class TextEffect : public Effect
{
public:
    enum class Align { Left, Right, Center };

    TextEffect() = default;
    explicit TextEffect(const TiXmlElement* element);
    ~TextEffect() override;

    // Shares the font, the mesh and the child effects.
    Effect* Clone() const override;
    // A non-empty text gets a mesh of its own, built at size 10.
    Effect* CloneWithText(const std::string& text) const override;
    void Update() override {}
    void UpdateAt(uint32_t /*time*/) override {}
    void Draw() override;
    bool IsAlive() const override { return running; }

    static Effect* Create(const TiXmlElement* element);

    Align align = Align::Center;
    math::Color color;
    core::ptr<render::IFont> font;
    // Empty when there is no text or no font.
    core::ptr<render::TextMesh> mesh;

private:
    void Build(const std::string& text, int size);
};

void RegisterTextEffect();

}  // namespace effects
