// A keyframe animation of a 2D transform and a colour. Owners pass the
// milliseconds since they started it; evaluation keeps no state.
//
//   render::AffineAnimation anim(element);
//   math::Matrix m = math::Matrix::Identity;
//   math::Color c(1, 1, 1, 1);
//   anim.Evaluate(elapsed, m, c);
#pragma once

#include <cstdint>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/math/color.h"
#include "oru/math/matrix.h"
#include "oru/math/vector2.h"

class TiXmlElement;

namespace io {
class IStream;
}

namespace render {

class AffineAnimation
{
public:
    struct Key {
        Key() = default;
        // The defaults, then the "tm" attribute and the children "scale",
        // "move", "angle", "pivot" and "color".
        explicit Key(const TiXmlElement* element);

        uint32_t tm = 0;              // from the end of the delay
        math::Vector2 scale;          // (0, 0) unless given
        math::Vector2 move;
        float angle = 0.0f;           // radians
        math::Vector2 pivot;
        math::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    };

    AffineAnimation() = default;
    explicit AffineAnimation(const TiXmlElement* element);
    // Parses the whole stream as a document with the root "animation"; an
    // empty handle leaves the animation empty.
    explicit AffineAnimation(const core::ptr<io::IStream>& stream);

    // "loop", "delay" and the "key" children; keys are appended.
    void Load(const TiXmlElement* element);
    void AddKey(const Key& key);

    // Fills in the transform and the colour of that time; identity and white
    // where no pair of keys brackets it.
    void Evaluate(uint32_t time, math::Matrix& matrix, math::Color& color) const;
    math::Matrix EvaluateMatrix(uint32_t time) const;

    const std::vector<Key>& GetKeys() const { return keys; }
    uint32_t GetLength() const { return length; }
    bool GetLoop() const { return loop; }
    uint32_t GetDelay() const { return delay; }

private:
    // The pose between the first pair of keys around the time; false when
    // no pair brackets it.
    bool Interpolate(uint32_t time, Key& pose) const;
    static math::Matrix PoseMatrix(const Key& pose);

    std::vector<Key> keys;
    uint32_t length = 0;
    bool loop = false;
    uint32_t delay = 0;
};

}  // namespace render
