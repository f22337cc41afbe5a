// XML data files read whole through the loader, cleaned of carriage returns
// and parsed once; the parsed documents are kept for the whole run.
//
//   core::ptr<TiXmlDocument> doc = core::ReadDocument("data/levels.xml", "levelset");
//   if (!doc) return;  // told and logged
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

// The parsed document of a data file a loader uses, from the cache; empty
// when it cannot be used. A file no data source has is reported missing
// (unless the caller can do without it); one that does not parse is logged
// ("Error loading <what>: F : reason") and reported damaged.
ptr<TiXmlDocument> ReadDocument(const std::string& name, const std::string& what,
                                FileNeed need = FileNeed::kNeeded);

// The process-wide cache of parsed documents; never emptied.
class XmlCache : public ResourceCache<TiXmlDocument> {
protected:
    ptr<TiXmlDocument> Load(const std::string& name, FileNeed) override { return LoadXmlDocument(name); }
};

} // namespace core
