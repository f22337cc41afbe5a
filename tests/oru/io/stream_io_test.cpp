/*
 * Checks the io helpers that read and write integers, floats and length-prefixed strings on
 * IStream pointers, and ReadAll. Over wraps bytes in a MemoryStream and Bytes reads a stream back
 * whole from its start, so each test builds input byte by byte and compares output the same way.
 * Read helpers take an optional ok flag that successful reads leave true and a failed read sets
 * false, so tests start it at true.
 */
#include "oru/io/stream_io.h"

#include <string>

#include <gtest/gtest.h>

#include "oru/io/file.h"
#include "oru/io/memory_stream.h"
#include "oru/io/proxy_stream.h"

namespace {

core::ptr<io::IStream> Over(const std::string& bytes)
{
    return core::ptr<io::IStream>(new io::MemoryStream(bytes));
}

std::string Bytes(const core::ptr<io::IStream>& stream)
{
    stream->Seek(0);
    std::string bytes(stream->Size(), '\0');
    stream->Read(bytes.data(), stream->Size());
    return bytes;
}

TEST(StreamIo, IntegersAreLittleEndianTwosComplement)
{
    core::ptr<io::IStream> stream(new io::MemoryStream());
    io::WriteInt(stream, 0x01020304);
    io::WriteInt(stream, -2);
    // 0x01020304 is stored as 04 03 02 01, and -2 as fe ff ff ff.
    EXPECT_EQ(Bytes(stream), std::string("\x04\x03\x02\x01\xfe\xff\xff\xff", 8));

    stream->Seek(0);
    bool ok = true;
    EXPECT_EQ(io::ReadInt(stream, &ok), 0x01020304);
    EXPECT_EQ(io::ReadInt(stream, &ok), -2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(io::ReadInt(stream, &ok), 0) << "a stream at its end yields 0";
    EXPECT_FALSE(ok);

    ok = true;
    EXPECT_EQ(io::ReadInt(Over("\x01\x02"), &ok), 0) << "a short read yields 0";
    EXPECT_FALSE(ok);

    EXPECT_FLOAT_EQ(io::ReadFloat(Over(std::string("\x00\x00\xc0\x3f", 4))), 1.5f);
    EXPECT_EQ(io::ReadInt8(Over("\xfe")), -2);
}

TEST(StreamIo, StringsRoundTripAndStopAtAZeroByte)
{
    core::ptr<io::IStream> stream(new io::MemoryStream());
    io::WriteString(stream, "");
    io::WriteString(stream, "two words\r\n");
    // Each string is a 4-byte length followed by its bytes with no terminator: 4 bytes for the
    // empty one and 4 + 11 for the other.
    EXPECT_EQ(stream->Size(), 4u + 4u + 11u);
    stream->Seek(0);
    EXPECT_EQ(io::ReadString(stream), "");
    EXPECT_EQ(stream->Tell(), 4u);
    EXPECT_EQ(io::ReadString(stream), "two words\r\n");

    // The first string claims 4 bytes: a, b, a zero, then c. The text stops at the zero, yet all
    // four bytes are consumed, leaving the position at 4 + 4 = 8 for the next string.
    const auto cut = Over(std::string("\x04\x00\x00\x00" "ab\0c" "\x01\x00\x00\x00" "z", 13));
    bool ok = true;
    EXPECT_EQ(io::ReadString(cut, &ok), "ab");
    EXPECT_EQ(cut->Tell(), 8u);
    EXPECT_EQ(io::ReadString(cut, &ok), "z");
    EXPECT_TRUE(ok);
}

TEST(StreamIo, DamagedLengthsGiveEmptyTextAndAFailedRead)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each length either cannot be read whole or asks for more bytes than remain. Each must give
    // empty text with ok false, not a partial string.
    const Case cases[] = {
        {"negative length", std::string("\xff\xff\xff\xff" "abc", 7)},
        {"length past the end", std::string("\x04\x00\x00\x00" "abc", 7)},
        {"huge length", std::string("\xff\xff\xff\x7f", 4)},
        {"truncated length", std::string("\x04\x00", 2)},
        {"nothing at all", std::string()},
    };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_EQ(io::ReadString(Over(c.bytes), &ok), "") << c.what;
        EXPECT_FALSE(ok) << c.what;
    }

    // A proxy whose window claims more than its inner stream holds.
    core::ptr<io::IStream> inner = Over(std::string("\x08\x00\x00\x00" "abc", 7));
    core::ptr<io::IStream> proxy(new io::ProxyStream(inner, 0, 100, "item"));
    proxy->Seek(0);
    bool ok = true;
    EXPECT_EQ(io::ReadString(proxy, &ok), "");
    EXPECT_FALSE(ok);
}

TEST(StreamIo, WritersNeedAnOpenStream)
{
    // An empty path gives a File that is not open. Writes to it and to a null pointer must simply
    // do nothing.
    core::ptr<io::IStream> closed(new io::File("", io::File::kWrite));
    io::WriteInt(closed, 1);
    io::WriteString(closed, "x");
    io::WriteInt(core::ptr<io::IStream>(), 1);
    bool ok = true;
    EXPECT_EQ(io::ReadString(core::ptr<io::IStream>(), &ok), "");
    EXPECT_FALSE(ok);
}

TEST(StreamIo, ReadAllReadsTheWholeStreamFromItsStart)
{
    const std::string bytes = std::string(3 * 1024 * 1024 + 7, 'q') + "end";
    core::ptr<io::IStream> stream = Over(bytes);
    // Seeking to 100 first shows that ReadAll reads from position 0 whatever the current position
    // is.
    stream->Seek(100);
    const auto all = io::ReadAll(stream);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(*all, bytes);

    const auto empty = io::ReadAll(Over(""));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, "");
}

TEST(StreamIo, ReadAllRefusesWhatItCannotReadWhole)
{
    EXPECT_FALSE(io::ReadAll(core::ptr<io::IStream>()).has_value());
    EXPECT_FALSE(io::ReadAll(core::ptr<io::IStream>(new io::File("", io::File::kRead))).has_value());
    // The second argument caps the byte count: a stream exactly at the cap is read, and one byte
    // more is refused.
    EXPECT_FALSE(io::ReadAll(Over("12345"), 4).has_value()) << "over the cap";
    EXPECT_TRUE(io::ReadAll(Over("1234"), 4).has_value());

    // A window that claims four gigabytes over a few bytes costs only those bytes.
    core::ptr<io::IStream> proxy(new io::ProxyStream(Over("abc"), 0, 0xffffffffu, "damaged"));
    // Even with the largest cap, the window cannot be read whole, so ReadAll refuses it.
    EXPECT_FALSE(io::ReadAll(proxy, ~0ull).has_value());
}

} // namespace
