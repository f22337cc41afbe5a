// The process-wide cache of button styles: each style file is read once per
// run and shared by every window that names it, a file that failed too (as
// an empty handle). The name is the file name as written in the "style"
// attribute.
//
//   core::ptr<gui::ButtonStyle> style =
//       core::Singleton<gui::StyleCache>::Instance()->Get("data/styles/main.xml");
#pragma once

#include <string>

#include "oru/core/ptr.h"
#include "oru/core/resource_cache.h"
#include "oru/core/singleton.h"
#include "oru/gui/button_style.h"

namespace gui {

class StyleCache : public core::ResourceCache<ButtonStyle>
{
public:
    StyleCache() = default;

protected:
    // Reads the style through the parsed-document cache; empty when the file
    // is missing, does not parse or has no <style> element. A file that does
    // not parse is told to the failure channel.
    core::ptr<ButtonStyle> Load(const std::string& name, core::FileNeed need) override;
};

} // namespace gui
