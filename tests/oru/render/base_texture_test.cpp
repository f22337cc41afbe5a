// Texture pages: where the packer places rectangles, what it remembers about
// failed sizes, and how atlas textures map into their rectangle and free it.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "oru/core/singleton.h"
#include "oru/render/base_texture_d3d8.h"
#include "oru/render/proxy_texture.h"
#include "oru/render/render.h"

namespace {

// Pages made without a renderer pack all the same; they only have no
// Direct3D texture.
class PageTest : public ::testing::Test
{
protected:
    void SetUp() override { core::Singleton<render::Render>::Instance()->SetImplementation(nullptr); }

    render::BaseTextureD3D8 page{1024};
};

using Edges = std::array<float, 4>;

Edges E(const math::Rect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// The rectangle a page handed out; all -1 for none.
Edges RectOf(const render::PageRect* r)
{
    return r != nullptr ? E(r->rect) : Edges{-1, -1, -1, -1};
}

TEST_F(PageTest, PlacesOnTheGridThenSlidesUpAndLeftKeepingAFreePixelBetween)
{
    EXPECT_EQ(RectOf(page.Allocate(102, 52)), (Edges{0, 0, 102, 52}));
    // Found at x = 104 in row 0, slid left to 103: column 102 stays free.
    EXPECT_EQ(RectOf(page.Allocate(102, 52)), (Edges{103, 0, 205, 52}));
    // The first row is full to x = 205; a tall one goes below the first and
    // slides up to the row under it.
    EXPECT_EQ(RectOf(page.Allocate(900, 10)), (Edges{0, 53, 900, 63}));
    EXPECT_EQ(page.GetRectCount(), 3u);
}

TEST_F(PageTest, RefusesWhatIsLargerThanThePage)
{
    EXPECT_EQ(page.Allocate(1025, 10), nullptr);
    EXPECT_EQ(page.Allocate(10, 1025), nullptr);
    EXPECT_EQ(RectOf(page.Allocate(1024, 1024)), (Edges{0, 0, 1024, 1024}));
    EXPECT_EQ(page.Allocate(1, 1), nullptr);
}

// After a size found no room, sizes at least as large both ways are refused
// without a scan, for good, even once the page is empty again.
TEST_F(PageTest, RemembersTheSizeThatFoundNoRoom)
{
    ASSERT_NE(page.Allocate(1024, 800), nullptr);
    EXPECT_EQ(page.Allocate(300, 300), nullptr);
    EXPECT_EQ(RectOf(page.Allocate(400, 200)), (Edges{0, 801, 400, 1001}));
    page.Collect();   // nothing uses them: both go
    EXPECT_EQ(page.GetRectCount(), 0u);
    EXPECT_EQ(page.Allocate(300, 300), nullptr);
    EXPECT_EQ(page.Allocate(500, 400), nullptr);
    EXPECT_EQ(RectOf(page.Allocate(400, 200)), (Edges{0, 0, 400, 200}));
    EXPECT_EQ(RectOf(page.Allocate(299, 200)), (Edges{401, 0, 700, 200}));
}

TEST_F(PageTest, ProxyMapsInsideTheBorderAgainstThe1024Divisor)
{
    page.Allocate(102, 52);
    render::PageRect* rect = page.Allocate(102, 52);
    render::ProxyTexture proxy(&page, rect);
    EXPECT_EQ(proxy.MapPoint({0, 0}), math::Vector2(104.0f / 1024, 1.0f / 1024));
    EXPECT_EQ(proxy.MapPoint({1, 1}), math::Vector2(204.0f / 1024, 51.0f / 1024));
    EXPECT_EQ(E(proxy.MapRect(math::Rect(0, 0, 1, 1))), (Edges{104.0f / 1024, 1.0f / 1024, 204.0f / 1024, 51.0f / 1024}));
    EXPECT_EQ(proxy.GetWidth(), 102);
    EXPECT_EQ(proxy.GetHeight(), 52);
    EXPECT_EQ(proxy.GetScaleU(), 1.0f);
    // A page's pixels are not reached through its textures.
    proxy.Lock(false);
    proxy.SetPixel(1, 1, math::Color(1, 1, 1, 1));
    proxy.Fill(math::Color(1, 0, 0, 1));
    EXPECT_EQ(proxy.GetPixel(1, 1), 0u);
    EXPECT_EQ(proxy.GetByteSize(), 0);
    EXPECT_EQ(proxy.GetDepth(), 0);
}

TEST_F(PageTest, TheLastProxyOfARectangleFreesIt)
{
    render::PageRect* rect = page.Allocate(102, 52);
    auto first = std::make_unique<render::ProxyTexture>(&page, rect);
    auto second = std::make_unique<render::ProxyTexture>(&page, rect);
    EXPECT_EQ(rect->useCount, 2);
    first.reset();
    EXPECT_TRUE(page.HasRect(rect));
    second.reset();
    EXPECT_EQ(page.GetRectCount(), 0u);
    EXPECT_EQ(RectOf(page.Allocate(102, 52)), (Edges{0, 0, 102, 52}));
}

} // namespace
