// The process-wide font cache: a font name from the data files gives one
// shared font for the whole run. Names ending in ".xml" are bitmap fonts;
// the cache is never emptied.
//
//   core::ptr<render::IFont> font =
//       core::Singleton<render::FontManager>::Instance()->Get("title.xml");
#pragma once

#include <string>

#include "oru/core/ptr.h"
#include "oru/core/resource_cache.h"
#include "oru/core/singleton.h"
#include "oru/render/i_font.h"

namespace render {

class FontManager : public core::ResourceCache<IFont>
{
public:
    FontManager() = default;

    // One font from the folder, through the translation table, without
    // looking at the cache.
    core::ptr<IFont> Load(const std::string& name, core::FileNeed need) override;
    // The folder put in front of every font file name.
    void SetPath(const std::string& folder) { path = folder; }
    const std::string& GetPath() const { return path; }

private:
    std::string path;
};

}  // namespace render
