#include "oru/gui/style_cache.h"

#include <tinyxml.h>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/xml/xml_cache.h"

namespace gui {

core::ptr<ButtonStyle> StyleCache::Load(const std::string& name)
{
    core::Log* log = core::Singleton<core::Log>::Instance();
    log->Print("Loading style " + name);
    core::ptr<TiXmlDocument> document = core::Singleton<core::XmlCache>::Instance()->Get(name);
    if (!document) {
        core::ReportMissingFile(name);
        return core::ptr<ButtonStyle>();
    }
    if (document->Error()) {
        log->Print("Error loading style: " + std::string(document->Value()) + " : " + document->ErrorDesc());
        core::ReportDamagedFile(name, document->ErrorDesc());
        return core::ptr<ButtonStyle>();
    }
    const TiXmlNode* root = document->FirstChild("style");
    if (root == nullptr || root->ToElement() == nullptr)
        return core::ptr<ButtonStyle>();
    return core::ptr<ButtonStyle>(new ButtonStyle(root->ToElement()));
}

} // namespace gui
