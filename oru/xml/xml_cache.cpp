#include "oru/xml/xml_cache.h"

#include <optional>

#include "oru/core/log.h"
#include "oru/core/text.h"
#include "oru/io/loader.h"
#include "oru/io/stream_io.h"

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
    // The text ends at a zero byte, as the parser would read it.
    std::string text = bytes->substr(0, bytes->find('\0'));
    text = EraseAll(text, "\r");

    ptr<TiXmlDocument> document(new TiXmlDocument(name.c_str()));
    // Handler code in element text keeps its line breaks and indentation.
    TiXmlBase::SetCondenseWhiteSpace(false);
    document->Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return document;
}

} // namespace core
