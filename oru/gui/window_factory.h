// The one table from a gui file's element name (the tag) to the function
// that builds that kind of window. Empty until gui::RegisterWidgets (in the
// widget library) runs at start-up; the application then adds its own game
// windows.
//
//   core::ptr<gui::Window> w = core::Singleton<gui::WindowFactory>::Instance()->Create(element);
#pragma once

#include <map>
#include <string>

#include "oru/core/ptr.h"
#include "oru/core/singleton.h"

class TiXmlElement;

namespace gui {

class Window;

class WindowFactory
{
public:
    // Builds a window from its element; null for none. The caller owns it.
    using Creator = Window* (*)(const TiXmlElement* element);

    // The creator registered last for a tag wins.
    void Register(const std::string& tag, Creator creator);
    // A new window for the element's name (case-sensitive); an empty handle,
    // without a message, when the tag is unknown or the creator gives none.
    core::ptr<Window> Create(const TiXmlElement* element) const;
    bool IsRegistered(const std::string& tag) const { return creators_.count(tag) != 0; }

private:
    std::map<std::string, Creator> creators_;
};

} // namespace gui
