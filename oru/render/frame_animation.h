// A flip-book animation: frames shown one after another, each for its own
// number of milliseconds. The owner keeps the start time and asks which
// frame belongs to the time since.
//
//   if (const auto* frame = anim.FrameAt(now - start))
//       renderer->DrawTile(rect, frame->tile);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oru/render/tile.h"

class TiXmlElement;

namespace render {

class FrameAnimation
{
public:
    struct Frame {
        Frame() = default;
        // The tile, "length", and the uv rectangle from the element's own
        // rectangle attributes.
        explicit Frame(const TiXmlElement* element);

        Tile tile;
        uint32_t length = 10;  // ms
    };

    FrameAnimation() = default;
    explicit FrameAnimation(const TiXmlElement* element);
    // The "animation" root of the parsed document of that name.
    explicit FrameAnimation(const std::string& fileName);

    // "loop" and the "frame" children, appended; the total restarts at 0.
    void Load(const TiXmlElement* element);

    // The frame to show at that time since the start; null when there are
    // no frames, and then nothing is to be drawn.
    const Frame* FrameAt(uint32_t time) const;

    bool GetLoop() const { return loop; }
    uint32_t GetTotal() const { return total; }
    const std::vector<Frame>& GetFrames() const { return frames; }

private:
    bool loop = false;
    std::vector<Frame> frames;
    uint32_t total = 0;
};

}  // namespace render
