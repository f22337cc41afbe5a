/*
 * Checks io::MemoryStream in three forms: over a borrowed block, over its own copy of a string,
 * and empty and growing with writes. Each test drives Seek, Read, Write and Tell, then checks the
 * positions and bytes that result.
 */
#include "oru/io/memory_stream.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(MemoryStream, ReadsStopAtTheEndAndSeeksStopThere)
{
    const char block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    io::MemoryStream stream(block, sizeof block);
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_TRUE(stream.CanRead());
    EXPECT_FALSE(stream.CanWrite());
    EXPECT_EQ(stream.GetName(), "");

    // Two of the ten bytes remain after position 8, so a 5-byte read returns 2 and leaves the
    // position at 10. A later seek to 20 is held at the size.
    EXPECT_EQ(stream.Seek(8), 8u);
    char buffer[5] = {};
    EXPECT_EQ(stream.Read(buffer, 5), 2u);
    EXPECT_EQ(buffer[0], 8);
    EXPECT_EQ(buffer[1], 9);
    EXPECT_EQ(stream.Tell(), 10u);
    EXPECT_TRUE(stream.Eof());
    EXPECT_EQ(stream.Read(buffer, 5), 0u);
    EXPECT_EQ(stream.Seek(20), 10u);

    stream.Write("x", 1);
    EXPECT_EQ(block[0], 0) << "a stream over a borrowed block never writes";
}

TEST(MemoryStream, OwnsTheBytesItIsGiven)
{
    std::string bytes = "abc";
    io::MemoryStream stream(bytes);
    bytes.assign("zzz");
    stream.SetName("item");
    char buffer[3];
    EXPECT_EQ(stream.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(stream.GetName(), "item");
}

TEST(MemoryStream, AWritableStreamGrowsWithItsWrites)
{
    io::MemoryStream stream;
    EXPECT_TRUE(stream.CanWrite());
    EXPECT_EQ(stream.Size(), 0u);
    stream.Write("hello", 5);
    // Writing EY at position 1 overwrites el in place, so the stream does not grow.
    stream.Seek(1);
    stream.Write("EY", 2);
    EXPECT_EQ(stream.Size(), 5u);
    EXPECT_EQ(stream.Tell(), 3u);

    stream.Seek(0);
    char buffer[5];
    EXPECT_EQ(stream.Read(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hEYlo");
}

} // namespace
