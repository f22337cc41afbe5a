/*
 * Looks up the creator registered for a gui element's tag and wraps the raw window it returns in a
 * handle.
 */
#include "oru/gui/window_factory.h"

#include <tinyxml.h>

#include "oru/gui/window.h"

namespace gui {

void WindowFactory::Register(const std::string& tag, Creator creator)
{
    // The old entry is erased first because emplace leaves an existing key unchanged.
    creators_.erase(tag);
    creators_.emplace(tag, creator);
}

core::ptr<Window> WindowFactory::Create(const TiXmlElement* element) const
{
    if (element == nullptr || element->Value() == nullptr)
        return core::ptr<Window>();
    const auto found = creators_.find(element->Value());
    if (found == creators_.end() || found->second == nullptr)
        return core::ptr<Window>();
    return core::ptr<Window>(found->second(element));
}

} // namespace gui
