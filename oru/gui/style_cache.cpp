/*
 * Builds a button style for the cache from a style file read through core::ReadDocument under the
 * caller's need, and returns an empty handle when no usable style is found.
 */
#include "oru/gui/style_cache.h"

#include <tinyxml.h>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/xml/xml_cache.h"

namespace gui {

core::ptr<ButtonStyle> StyleCache::Load(const std::string& name, core::FileNeed need)
{
    core::Log* log = core::Singleton<core::Log>::Instance();
    log->Print("Loading style " + name);
    const core::ptr<TiXmlDocument> document = core::ReadDocument(name, "style", need);
    if (!document)
        return core::ptr<ButtonStyle>();
    const TiXmlNode* root = document->FirstChild("style");
    // A first child named style that is not an element also gives no style.
    if (root == nullptr || root->ToElement() == nullptr)
        return core::ptr<ButtonStyle>();
    return core::ptr<ButtonStyle>(new ButtonStyle(root->ToElement()));
}

} // namespace gui
