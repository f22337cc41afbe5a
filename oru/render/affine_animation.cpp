/*
 * Loads keyframes from an XML element or a stream and answers the pose at a given time without
 * keeping any state. Load reads the loop and delay attributes and appends each "key" child through
 * AddKey, which grows length to the latest key time. Interpolate maps a time into the key range,
 * finds the first adjacent pair of keys in vector order that brackets it, and blends them.
 * Evaluate and EvaluateMatrix turn that pose into a matrix and a colour.
 */
#include "oru/render/affine_animation.h"

#include <algorithm>

#include <tinyxml.h>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/text.h"
#include "oru/core/value.h"
#include "oru/io/i_stream.h"
#include "oru/io/stream_io.h"
#include "oru/xml/xml_parse.h"

namespace render {

namespace {

constexpr float kPi = 3.1415927f;

const TiXmlElement* Child(const TiXmlElement* element, const char* name)
{
    return element->FirstChildElement(name);
}

}  // namespace

AffineAnimation::Key::Key(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    if (const char* text = element->Attribute("tm"))
        tm = core::ToUInt(text);
    if (const TiXmlElement* child = Child(element, "scale"))
        scale = math::Vector2::FromXml(child);
    if (const TiXmlElement* child = Child(element, "move"))
        move = math::Vector2::FromXml(child);
    if (const TiXmlElement* child = Child(element, "angle"))
        if (const char* text = child->Attribute("value"))
            angle = core::ToFloat(text) * 2.0f * kPi / 360.0f;
    if (const TiXmlElement* child = Child(element, "pivot"))
        pivot = math::Vector2::FromXml(child);
    if (const TiXmlElement* child = Child(element, "color"))
        if (const char* text = child->Attribute("value"))
            color = math::Color::FromHex(text);
}

AffineAnimation::AffineAnimation(const TiXmlElement* element)
{
    Load(element);
}

AffineAnimation::AffineAnimation(const core::ptr<io::IStream>& stream)
{
    // A null handle or a failed read leaves the animation with no keys, so Evaluate answers
    // identity and white.
    if (!stream)
        return;
    const std::optional<std::string> text = io::ReadAll(stream);
    if (!text)
        return;
    // Named for its file, so the error line says which one.
    const std::string name = stream->GetName();
    TiXmlDocument document(name.empty() ? "animation" : name);
    // A parse error is logged with the document name and reported as a damaged file; nothing is
    // loaded.
    if (!core::ParseXml(document, *text)) {
        core::Singleton<core::Log>::Instance()->Print(std::string("Error loading animation: ") +
                                                      document.Value() + " : " +
                                                      document.ErrorDesc());
        core::ReportDamagedFile(document.Value(), document.ErrorDesc());
        return;
    }
    // Only the first "animation" node is read; a document without one leaves the animation empty.
    if (const TiXmlNode* root = document.FirstChild("animation"))
        if (const TiXmlElement* element = root->ToElement())
            Load(element);
}

void AffineAnimation::Load(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // loop keeps its earlier value when the attribute is absent, while delay is reset to 0 first.
    if (const char* text = element->Attribute("loop"))
        loop = Value(std::string(text)).AsBool();
    delay = 0;
    if (const char* text = element->Attribute("delay"))
        delay = core::ToUInt(text);
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        if (child->ValueStr() == "key")
            AddKey(Key(child));
}

void AffineAnimation::AddKey(const Key& key)
{
    // Keys are stored in the order given, not sorted. length is the largest tm seen, so it never
    // shrinks as keys are added.
    length = std::max(length, key.tm);
    keys.push_back(key);
}

bool AffineAnimation::Interpolate(uint32_t time, Key& pose) const
{
    // Times before the delay ends clamp to 0.
    uint32_t t = time > delay ? time - delay : 0;
    // Only times past length change. Example: with length 1000, a looping animation maps 2500 to
    // 500 and a one-shot one holds at 1000; a t equal to length stays as it is.
    if (t > length) {
        // A looping animation without length has no period: it stays at 0.
        if (loop)
            t = length > 0 ? t % length : 0;
        else
            t = length;
    }

    // Fewer than two keys leave nothing to bracket, so the result is false.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const Key& k0 = keys[i];
        const Key& k1 = keys[i + 1];
        if (!(k0.tm <= t && t <= k1.tm))
            continue;
        // Two keys at one time are a jump: the first of them holds there.
        const float span = static_cast<float>(k1.tm) - static_cast<float>(k0.tm);
        // Example: keys at 200 and 600 with t = 300 give f = 0.25, a quarter of the way to the
        // second key.
        const float f = span > 0.0f ? (static_cast<float>(t) - static_cast<float>(k0.tm)) / span : 0.0f;
        pose.scale = math::Lerp(k0.scale, k1.scale, f);
        pose.move = math::Lerp(k0.move, k1.move, f);
        pose.angle = k0.angle + (k1.angle - k0.angle) * f;
        pose.color = math::Color::Lerp(k0.color, k1.color, f);
        // The pivot is not blended: the later key's pivot applies across the whole pair.
        pose.pivot = k1.pivot;
        return true;
    }
    return false;
}

math::Matrix AffineAnimation::PoseMatrix(const Key& pose)
{
    using math::Matrix;
    // The rotation sits between translations to and back from the pivot, so it turns about the
    // pivot rather than the origin. The move and scale follow in the product.
    return Matrix::Translation(pose.pivot.x, pose.pivot.y, 0.0f) *
           Matrix::Rotation(pose.angle, 0.0f, 0.0f, 1.0f) *
           Matrix::Translation(-pose.pivot.x, -pose.pivot.y, 0.0f) *
           Matrix::Translation(pose.move.x, pose.move.y, 0.0f) *
           Matrix::Scale(pose.scale.x, pose.scale.y, 1.0f);
}

void AffineAnimation::Evaluate(uint32_t time, math::Matrix& matrix, math::Color& color) const
{
    Key pose;
    if (!Interpolate(time, pose)) {
        // With no bracketing pair the outputs are overwritten with identity and opaque white, not
        // left as the caller passed them.
        matrix = math::Matrix::Identity;
        color = math::Color(1.0f, 1.0f, 1.0f, 1.0f);
        return;
    }
    matrix = PoseMatrix(pose);
    color = pose.color;
}

math::Matrix AffineAnimation::EvaluateMatrix(uint32_t time) const
{
    Key pose;
    return Interpolate(time, pose) ? PoseMatrix(pose) : math::Matrix::Identity;
}

}  // namespace render
