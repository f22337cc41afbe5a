#include "oru/render/frame_animation.h"

#include <tinyxml.h>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/math/rect.h"
#include "oru/xml/xml_cache.h"

namespace render {

FrameAnimation::Frame::Frame(const TiXmlElement* element) : tile(element)
{
    if (element == nullptr)
        return;
    if (const char* text = element->Attribute("length"))
        length = core::ToUInt(text);
    // The frame's own rectangle attributes name the part of the picture;
    // a "rect" child read by the tile does not count.
    tile.uv = math::Rect(element);
}

FrameAnimation::FrameAnimation(const TiXmlElement* element)
{
    Load(element);
}

FrameAnimation::FrameAnimation(const std::string& fileName)
{
    const core::ptr<TiXmlDocument> document = core::ReadDocument(fileName, "animation");
    if (!document)
        return;
    if (const TiXmlNode* root = document->FirstChild("animation"))
        Load(root->ToElement());
}

void FrameAnimation::Load(const TiXmlElement* element)
{
    total = 0;
    loop = false;
    if (element == nullptr)
        return;
    if (const char* text = element->Attribute("loop"))
        loop = core::ToBool(text);
    for (const TiXmlElement* child = element->FirstChildElement("frame"); child != nullptr;
         child = child->NextSiblingElement("frame")) {
        frames.emplace_back(child);
        total += frames.back().length;
    }
}

const FrameAnimation::Frame* FrameAnimation::FrameAt(uint32_t time) const
{
    if (frames.empty())
        return nullptr;
    const uint32_t period = total != 0 ? total : 1;
    uint32_t t;
    if (loop)
        t = time > period ? time % period : time;
    else
        t = time < period ? time : period - 1;  // holds its end

    uint32_t end = 0;
    for (const Frame& frame : frames) {
        end += frame.length;
        if (t < end)
            return &frame;
    }
    // A looping animation at exactly its total, or frames all of length 0.
    return &frames.front();
}

}  // namespace render
