/*
 * Loads XML data files for the document cache and hands cached documents to loaders.
 * LoadXmlDocument opens and reads a file through the loader and parses it with ParseXml.
 * ReadDocument takes documents from XmlCache and turns a missing or unparsable one into an empty
 * result after logging and reporting it.
 */
#include "oru/xml/xml_cache.h"

#include <optional>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/io/loader.h"
#include "oru/io/stream_io.h"
#include "oru/xml/xml_parse.h"

namespace core {

ptr<TiXmlDocument> LoadXmlDocument(const std::string& name)
{
    ptr<io::IStream> stream = Singleton<io::Loader>::Instance()->Open(name);
    if (!stream)
        return ptr<TiXmlDocument>();
    std::optional<std::string> bytes = io::ReadAll(stream);
    if (!bytes) {
        Singleton<Log>::Instance()->Printf("Can't read %s whole", name.c_str());
        return ptr<TiXmlDocument>();
    }
    ptr<TiXmlDocument> document(new TiXmlDocument(name.c_str()));
    // ParseXml's result is not checked here; its error stays in the document for ReadDocument to
    // find.
    ParseXml(*document, *bytes);
    return document;
}

ptr<TiXmlDocument> ReadDocument(const std::string& name, const std::string& what, FileNeed need)
{
    ptr<TiXmlDocument> document = Singleton<XmlCache>::Instance()->Get(name);
    if (!document) {
        Singleton<Log>::Instance()->Printf("Can't load %s", name.c_str());
        ReportMissingFile(name, need);
        return document;
    }
    if (document->Error()) {
        Singleton<Log>::Instance()->Print("Error loading " + what + ": " + document->Value() + " : " +
                                          document->ErrorDesc());
        ReportDamagedFile(name, document->ErrorDesc());
        return ptr<TiXmlDocument>();
    }
    return document;
}

} // namespace core
