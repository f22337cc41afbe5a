// The configuration store: named settings answered as values. The current
// values start from the defaults file, are overlaid by the user's file and
// by changes made at run time; the defaults on their own decide what is
// written back. A lookup asks the selected player's options first, so a
// player can carry personal settings.
//
//   Config* config = core::Singleton<Config>::Instance();
//   const unsigned delay = config->Get("fall_delay").AsUInt32();
//
// File format: "key = value" lines, "#" comment lines. A value may be put
// in double quotes, which are removed on reading.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "oru/core/ptr.h"
#include "oru/core/value.h"

namespace io {
class IStream;
}

class Config {
public:
    using Map = std::map<std::string, Value>;

    // Both maps empty, then the user file is read.
    Config();
    // Writes the user file once more.
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // The selected player's option of that name when it is set, else the
    // current value, else UNSET.
    Value Get(const std::string& key) const;
    // Stores the value, rewrites the user file and copies the value into the
    // selected player's options, which are then committed. A key that is
    // empty, holds "=", begins with "#", begins or ends with a blank or tab,
    // or holds a line break, zero byte or byte-order mark, and a value whose
    // text holds a line break, zero byte or byte-order mark, are refused with
    // a log line and change nothing: a setting is one line that reads back.
    void Set(const std::string& key, const Value& value);

    // Reads a file opened through the resource loader into the defaults and
    // the current values. A file that is there but does not read whole is
    // told to the failure channel (the values it does hold are kept).
    void LoadDefaults(const std::string& name);
    // Reads the user file from disk into the current values only.
    void LoadUserFile();
    // The user file of every later read and write; initially "config.cfg".
    // An empty name reads and writes nothing.
    static void SetFileName(const std::string& name);
    static const std::string& GetFileName();

    // The reader and the writer of the file format. A file larger than 4 MB
    // is refused with a log line and changes nothing. Parse answers what is
    // wrong with the file, logged naming it, or the empty text: a line that
    // is not blank, a comment nor "key = value" without control bytes or a
    // byte-order mark (one at the file's start aside), or text after a zero
    // byte. The other lines are kept all the same, and what a damaged line
    // without a mark gives; a line with a mark gives nothing, as a key
    // starting with one could not be written back.
    std::string Parse(const core::ptr<io::IStream>& stream, bool toDefaults);
    // Every current value in key order whose text differs from its default
    // (or that has none), one "key = value\r\n" line each. A value beginning
    // with a double quote, or beginning or ending with a blank, is written
    // quoted so that it reads back unchanged.
    void Write(const core::ptr<io::IStream>& stream) const;

    const Map& GetValues() const { return values_; }
    const Map& GetDefaults() const { return defaults_; }

private:
    void ParseLine(std::string_view line, bool toDefaults);
    void SaveUserFile() const;

    Map values_;
    Map defaults_;
};
