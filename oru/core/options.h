// A named bag of values: a player's progress, a level's or a power-up
// level's options. Read from XML option blocks and from the profile's byte
// stream; whatever type a value had when written, it comes back as a
// STRING, parsed by its reader on demand.
#pragma once

#include <map>
#include <string>

#include "oru/core/ptr.h"
#include "oru/core/value.h"

class TiXmlElement;

namespace io {
class IStream;
}

namespace core {

class Options {
public:
    using Map = std::map<std::string, Value>;

    Options() = default;
    // Reads the element's option block.
    explicit Options(const TiXmlElement* element);

    // A copy of the stored value; UNSET when the name is absent.
    Value Get(const std::string& name) const;
    void Set(const std::string& name, const Value& value);

    // Adds the element's direct "option" children that carry both "name"
    // and "value", as STRING values. A name already present keeps its value,
    // so the first occurrence in a block wins.
    void Read(const TiXmlElement* element);

    // The stream form lives with the streams (oru/io/options_stream.cpp):
    // callers of these two link the io library.
    //
    // Replaces the whole map from a count and that many name and value
    // texts. A damaged stream (a negative count, a truncated or impossible
    // record) keeps the entries read before the damage and answers false.
    bool ReadBinary(const core::ptr<io::IStream>& stream);
    // The form ReadBinary reads: the count, then names and value texts in
    // key order.
    void WriteBinary(const core::ptr<io::IStream>& stream) const;

    // "<options>\n", one "<option name=\"..\" value=\"..\"/>\n" per entry in
    // key order, "</options>\n"; XML's reserved characters are escaped.
    std::string ToXml() const;

    // The entries in key order (byte-wise, case-sensitive).
    const Map& GetAll() const { return values_; }

private:
    Map values_;
};

} // namespace core
