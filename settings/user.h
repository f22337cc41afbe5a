// One player profile: a name and the options in which the game keeps that
// player's progress and personal settings.
#pragma once

#include <string>

#include "oru/core/options.h"
#include "oru/core/ptr.h"

namespace io {
class IStream;
}

class User : public core::Options {
public:
    explicit User(const std::string& name = std::string());

    const std::string& GetName() const { return name_; }

    // The record of the profile file: the name, the option count, then each
    // option's name and text in key order.
    void Write(const core::ptr<io::IStream>& stream) const;
    // Reads a record; false when the stream ends inside it or a count or
    // length in it is impossible. The options read come back as texts.
    bool Read(const core::ptr<io::IStream>& stream);

private:
    std::string name_;
};
