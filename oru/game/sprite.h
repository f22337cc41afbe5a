// An animated picture described in XML: named animations of which one plays
// at a time (a flip-book of tiles, an optional keyframe transform and tint,
// optional effects under and over it), plus child sprites drawn on top.
//
//   core::ptr<game::Sprite> proto(new game::Sprite("data/sprites/ball1.xml"));
//   core::ptr<game::Sprite> ball = proto->Clone();   // shares the textures
//   ball->SetPosition(x, y); ball->SetAnimation("pop");
//   ball->Update(); ball->Draw();
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/math/rect.h"
#include "oru/math/vector2.h"
#include "oru/render/frame_animation.h"

class TiXmlElement;

namespace effects {
class Effect;
}
namespace render {
class AffineAnimation;
}

namespace game {

class Sprite : public math::Rect
{
public:
    class Animation
    {
    public:
        // The frames ("loop" and "frame" children), "name", "default", the
        // first "affine", "under_effect" and "over_effect" children; the
        // effects start at once.
        explicit Animation(const TiXmlElement* element);
        ~Animation();
        Animation(const Animation&) = delete;
        Animation& operator=(const Animation&) = delete;

        // Under effect, the frame of that elapsed time (transformed and
        // tinted by the affine animation), over effect, centred on the
        // rectangle.
        void Draw(const math::Rect& rect, uint32_t elapsed);
        // Shares the frames' textures and the affine animation; the effects
        // are cloned and not started.
        core::ptr<Animation> Clone() const;

        // The affine animation's loop flag when there is one, else the
        // frames'.
        bool IsLooping() const;
        // The longer of the frames and the affine animation.
        uint32_t GetLength() const;

        const std::string& GetName() const { return name; }
        bool IsDefault() const { return isDefault; }
        bool GetEffectsDisabled() const { return effectsDisabled; }
        void SetEffectsDisabled(bool flag) { effectsDisabled = flag; }
        const render::FrameAnimation& GetFrames() const { return frames; }
        const core::ptr<render::AffineAnimation>& GetAffine() const { return affine; }
        const core::ptr<effects::Effect>& GetUnderEffect() const { return underEffect; }
        const core::ptr<effects::Effect>& GetOverEffect() const { return overEffect; }

    private:
        Animation() = default;
        void DrawEffect(const core::ptr<effects::Effect>& effect, const math::Vector2& centre);

        std::string name;
        render::FrameAnimation frames;
        core::ptr<render::AffineAnimation> affine;
        bool isDefault = false;
        core::ptr<effects::Effect> underEffect;
        core::ptr<effects::Effect> overEffect;
        bool effectsDisabled = false;
    };

    // Nested child sprites deeper than this are refused; the count goes on through sprite
    // files shown by an animation's effects, and a file being loaded is refused inside itself.
    static constexpr int kMaxDepth = 32;

    // Empty: no rectangle, no animations, no children.
    Sprite();
    // The "sprite" root of the parsed document; missing file or root: empty.
    explicit Sprite(const std::string& fileName);
    // The element's rectangle, then Load.
    explicit Sprite(const TiXmlElement* element);
    virtual ~Sprite();

    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Draws as a top-level sprite: the clock's time plus the shift.
    virtual void Draw();
    // Draws as a child of a sprite drawn at that time.
    virtual void Draw(uint32_t time);
    // Returns to the default animation when the current one has run out,
    // then updates the children.
    virtual void Update(uint32_t time);
    virtual void Update();

    // Animations, child sprites and "max_shift".
    void Load(const TiXmlElement* element);
    // A deep copy with a new start time (and a new random shift when
    // max_shift is set); textures and affine animations are shared.
    core::ptr<Sprite> Clone() const;
    // Restarts the named animation here and in every child; a name this
    // sprite lacks changes nothing.
    void SetAnimation(const std::string& name);
    // Moves the top-left corner here and that of every child to the same
    // point, keeping sizes.
    void SetPosition(float x, float y);
    void SetPosition(const math::Vector2& point);
    // Right and bottom follow; children unchanged.
    void SetSize(const math::Vector2& size);
    // Hides and freezes the under and over effects of this sprite's
    // animations; children unchanged.
    void DisableEffects(bool flag);

    const std::map<std::string, core::ptr<Animation>>& GetAnimations() const { return animations; }
    bool HasAnimation(const std::string& animationName) const { return animations.count(animationName) != 0; }
    const core::ptr<Animation>& GetCurrent() const { return current; }
    const core::ptr<Animation>& GetDefault() const { return defaultAnimation; }
    // The current animation's name; empty without one.
    std::string GetAnimationName() const;
    uint32_t GetStart() const { return start; }
    int32_t GetShift() const { return shift; }
    int32_t GetMaxShift() const { return max_shift; }
    const std::vector<core::ptr<Sprite>>& GetChildren() const { return children; }
    math::Rect GetRect() const { return *this; }

private:
    bool RunOut() const;
    void DrawAt(uint32_t time);

    std::map<std::string, core::ptr<Animation>> animations;
    core::ptr<Animation> current;
    core::ptr<Animation> defaultAnimation;
    uint32_t start = 0;
    int32_t shift = 0;
    int32_t max_shift = 0;
    std::vector<core::ptr<Sprite>> children;
};

} // namespace game
