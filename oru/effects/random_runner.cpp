/*
 * Reads a list of offsets and one effect prototype from XML. On start it picks a random starting
 * point within the list. On each tick of the shared schedule it clones the prototype count times
 * at successive points, and the index carries over from one tick to the next.
 */
#include "oru/effects/random_runner.h"

#include <tinyxml.h>

#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/effects/factory.h"

namespace effects {

RandomRunner::RandomRunner(const TiXmlElement* element) : RandomSpawner(element)
{
    // Every child element of points is one offset, whatever its tag; a missing list leaves points
    // empty, and then nothing spawns.
    if (const TiXmlElement* list = element->FirstChildElement("points"))
        for (const TiXmlElement* point = list->FirstChildElement(); point != nullptr;
             point = point->NextSiblingElement())
            points.push_back(math::Vector2::FromXml(point));
    if (const TiXmlElement* running = element->FirstChildElement("running_effect"))
        prototype = core::ptr<Effect>(new Effect(running));
}

RandomRunner::~RandomRunner() = default;

Effect* RandomRunner::Clone() const
{
    auto* clone = new RandomRunner();
    CopyScheduleTo(*clone);
    clone->pointIndex = pointIndex;
    clone->points = points;
    clone->prototype = prototype;
    return clone;
}

void RandomRunner::OnStart()
{
    StartSchedule();
    // No point to draw from an empty list.
    pointIndex = points.empty()
                     ? 0
                     : uint32_t(core::Singleton<core::Random>::Instance()->RangeInt(0, int(points.size()) - 1));
}

void RandomRunner::SpawnCopies()
{
    // Without points or a prototype there is nothing to copy; the tick
    // still counts.
    if (!prototype || points.empty())
        return;
    // Example: three points, pointIndex 2 and count 2 put copies at points 2 and 0, and the next
    // tick starts at point 1.
    for (uint32_t i = 0; i < count; ++i) {
        Effect* copy = prototype->Clone();
        const math::Vector2 p = points[pointIndex];
        ++pointIndex;
        // The offset is added to the runner's position at the moment of the tick.
        copy->SetPosition(math::Vector2(position.x + p.x, position.y + p.y));
        if (pointIndex >= points.size())
            pointIndex = 0;
        copy->Start(false);
        AddChild(copy);
    }
}

Effect* RandomRunner::Create(const TiXmlElement* element)
{
    return new RandomRunner(element);
}

void RegisterRandomRunner()
{
    Factory::Instance()->Register("random_runner", &RandomRunner::Create);
}

}  // namespace effects
