/*
 * Checks io::ProxyStream, a read-only view of a window into an inner stream, given by a start and
 * a size. Counting fills each byte with its own index, so a byte read shows the inner position it
 * came from. The tests pin positions relative to the window, the one inner position that proxies
 * share, and a missing inner stream.
 */
#include "oru/io/proxy_stream.h"

#include <string>

#include <gtest/gtest.h>

#include "oru/io/memory_stream.h"

namespace {

std::string Counting(std::size_t n)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(i);
    return bytes;
}

TEST(ProxyStream, AWindowWithPositionsRelativeToItsStart)
{
    core::ptr<io::IStream> inner(new io::MemoryStream(Counting(200)));
    io::ProxyStream proxy(inner, 100, 10, "item");
    EXPECT_TRUE(proxy.IsOpen());
    EXPECT_TRUE(proxy.CanRead());
    EXPECT_FALSE(proxy.CanWrite());
    EXPECT_EQ(proxy.Size(), 10u);
    EXPECT_EQ(proxy.GetName(), "item");

    EXPECT_EQ(proxy.Seek(0), 0u);
    // Seeking the proxy moves the inner stream to the start plus the offset: 100 + 0.
    EXPECT_EQ(inner->Tell(), 100u);
    EXPECT_EQ(proxy.Tell(), 0u);
    EXPECT_FALSE(proxy.Eof());

    // Reads are not cut at the window: the ten bytes beyond it come along.
    char buffer[20];
    EXPECT_EQ(proxy.Read(buffer, 20), 20u);
    EXPECT_EQ(buffer[0], 100);
    EXPECT_EQ(buffer[19], 119);
    EXPECT_TRUE(proxy.Eof());

    proxy.Seek(9);
    EXPECT_FALSE(proxy.Eof());
    proxy.Read(buffer, 1);
    EXPECT_TRUE(proxy.Eof()) << "inner position 110 is the window's end";

    inner->Seek(50);
    EXPECT_TRUE(proxy.Eof()) << "a position before the window counts as outside it";
}

TEST(ProxyStream, ProxiesOverOneStreamShareItsPosition)
{
    core::ptr<io::IStream> inner(new io::MemoryStream(Counting(50)));
    io::ProxyStream first(inner, 10, 10, "a");
    io::ProxyStream second(inner, 30, 10, "b");
    first.Seek(0);
    second.Seek(0);
    char byte = 0;
    // The second proxy's seek moved the shared inner position to 30, so the first proxy reads byte
    // 30 and reports 30 + 1 - 10 = 21.
    first.Read(&byte, 1);
    EXPECT_EQ(byte, 30);
    EXPECT_EQ(first.Tell(), 21u);
}

TEST(ProxyStream, WithoutAnInnerStreamNothingHappens)
{
    // With a null inner stream, every query answers as closed and at its end.
    io::ProxyStream proxy(core::ptr<io::IStream>(), 5, 10, "none");
    EXPECT_FALSE(proxy.IsOpen());
    EXPECT_FALSE(proxy.CanRead());
    EXPECT_TRUE(proxy.Eof());
    EXPECT_EQ(proxy.Seek(3), 0u);
    char byte;
    EXPECT_EQ(proxy.Read(&byte, 1), 0u);
}

} // namespace
