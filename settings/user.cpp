/*
 * Serialises a profile as its name followed by the option record the Options base writes, and
 * reads both back in that order.
 */
#include "settings/user.h"

#include "oru/io/i_stream.h"
#include "oru/io/stream_io.h"

User::User(const std::string& name) : name_(name) {}

void User::Write(const core::ptr<io::IStream>& stream) const
{
    io::WriteString(stream, name_);
    WriteBinary(stream);
}

bool User::Read(const core::ptr<io::IStream>& stream)
{
    bool ok = true;
    name_ = io::ReadString(stream, &ok);
    if (!ok)
        return false;
    return ReadBinary(stream);
}
