// Binary records on streams: little-endian signed 32-bit integers and texts
// prefixed by their 32-bit byte length; and the one way to read a whole
// stream into memory.
//
// Readers take an optional failure flag that they only ever clear, never
// set, so one flag can follow a whole sequence of reads:
//
//   bool ok = true;
//   const std::int32_t count = io::ReadInt(stream, &ok);
//   const std::string name = io::ReadString(stream, &ok);
//   if (!ok) ... the record was truncated or damaged
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "oru/core/ptr.h"
#include "oru/io/i_stream.h"

namespace io {

// 0 and a failed read when fewer than 4 bytes remain.
std::int32_t ReadInt(const core::ptr<IStream>& stream, bool* ok = nullptr);
float ReadFloat(const core::ptr<IStream>& stream, bool* ok = nullptr);
std::int8_t ReadInt8(const core::ptr<IStream>& stream, bool* ok = nullptr);
// A length, then that many bytes; the text ends at its first zero byte, the
// stream having moved past all of them. A negative length, or one larger
// than what remains in the stream, gives the empty text and a failed read
// without allocating anything.
std::string ReadString(const core::ptr<IStream>& stream, bool* ok = nullptr);

// Write only when the stream is open (not asking CanWrite).
void WriteInt(const core::ptr<IStream>& stream, std::int32_t value);
// Writes the byte length and the bytes, no terminator. A text too long for
// a 32-bit length is not written.
void WriteString(const core::ptr<IStream>& stream, const std::string& text);

// The cap whole-file readers use unless they have a reason for another.
constexpr std::uint64_t kReadAllCap = 512ull * 1024 * 1024;

// Reads the whole stream, from its start, into memory. Nothing when the
// handle is empty, the stream is not open, its size exceeds cap, or fewer
// bytes than its size can be read. Memory grows with the bytes actually
// delivered, so a stream that claims more than it holds costs no more than
// it holds.
std::optional<std::string> ReadAll(const core::ptr<IStream>& stream,
                                   std::uint64_t cap = kReadAllCap);

} // namespace io
