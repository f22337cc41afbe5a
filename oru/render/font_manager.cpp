/*
 * Loads one font for the cache. The name is translated through the localization table and logged,
 * then opened under the folder set by SetPath. A name ending in ".xml" becomes a bitmap font read
 * from that stream.
 */
#include "oru/render/font_manager.h"

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/xml/localization.h"
#include "oru/io/loader.h"
#include "oru/render/font_bmf.h"

namespace render {

core::ptr<IFont> FontManager::Load(const std::string& name, core::FileNeed need)
{
    const std::string translated = core::Singleton<gui::Localization>::Instance()->GetFontName(name);
    core::Singleton<core::Log>::Instance()->Print("Loading font " + translated);
    const std::string dataName = path + translated;
    const core::ptr<io::IStream> stream = core::Singleton<io::Loader>::Instance()->Open(dataName);
    const std::string ending = ".xml";
    // The translated name decides: one shorter than ".xml" or ending otherwise gives an empty
    // pointer.
    if (translated.size() < ending.size() ||
        translated.compare(translated.size() - ending.size(), ending.size(), ending) != 0)
        return {};
    if (!stream)
        TellMissing(name, dataName, need);
    return core::ptr<IFont>(new FontBMF(stream, dataName));
}

}  // namespace render
