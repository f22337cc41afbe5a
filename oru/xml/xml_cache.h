// XML data files read whole through the loader, cleaned of carriage returns
// and parsed once; the parsed documents are kept for the whole run.
//
//   core::ptr<TiXmlDocument> doc = core::Singleton<core::XmlCache>::Instance()->Get(name);
//   if (!doc) ...missing;  if (doc->Error()) ...report doc->ErrorDesc()
#pragma once

#include <string>

#include <tinyxml.h>

#include "oru/core/ptr.h"
#include "oru/core/resource_cache.h"
#include "oru/core/singleton.h"

namespace core {

// Reads and parses one data file. Empty when no data source has the name
// (or it cannot be read whole); otherwise the document, which carries the
// parser's error when the text did not parse. The document's name is the
// file name as passed. White space inside element text is kept.
ptr<TiXmlDocument> LoadXmlDocument(const std::string& name);

// The process-wide cache of parsed documents; never emptied.
class XmlCache : public ResourceCache<TiXmlDocument> {
protected:
    ptr<TiXmlDocument> Load(const std::string& name) override { return LoadXmlDocument(name); }
};

} // namespace core
