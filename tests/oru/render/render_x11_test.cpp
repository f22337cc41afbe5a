// On a real X server, of the test's own: the renderer opens its device on the
// platform's window, clears it, draws a picture loaded from a PNG and
// presents; a screenshot of the window, saved as render_x11_screenshot.png,
// shows it.
#include <cstdio>
#include <cstdlib>

#include "tests/oru/render/render_fixture.h"
#include "tests/support/own_x_server.h"
#include "tests/support/picture_files.h"

namespace render_test {
namespace {

// Before the test main picks its headless default.
const bool kOnX11 = setenv("SDL_VIDEODRIVER", "x11", 1) == 0;
// Another test's window could cover this one, whose pixels are read from
// the screen.
[[maybe_unused]] const auto* const kOwnDisplay =
    ::testing::AddGlobalTestEnvironment(new test_support::OwnXServerEnvironment);

// Four coloured quarters inside a white frame.
uint32_t Picture(int x, int y)
{
    if (x < 2 || y < 2 || x >= 62 || y >= 46)
        return 0xFFFFFFFF;
    static const uint32_t quarters[4] = {0xFFE03020, 0xFF20C040, 0xFF3040E0, 0xFFF0C020};
    return quarters[(x >= 32 ? 1 : 0) + (y >= 24 ? 2 : 0)];
}

void SaveScreenshot(const std::vector<DWORD>& pixels, int width, int height, const char* path)
{
    const auto file = test_support::WritePng(test_support::PngKind::Rgba, width, height, [&](int x, int y) {
        return pixels[size_t(y) * width + x] | 0xFF000000u;
    });
    if (FILE* out = std::fopen(path, "wb")) {
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
    }
}

TEST_F(RenderTest, TheWindowShowsAPictureLoadedFromAPng)
{
    ASSERT_TRUE(kOnX11);
    ASSERT_NE(renderer->GetDevice(), nullptr);
    const auto png = test_support::WritePng(test_support::PngKind::Rgb, 64, 48, Picture);
    std::unique_ptr<render::ITexture> texture(renderer->LoadTexture(Stream(png)));
    ASSERT_NE(texture, nullptr);

    std::vector<DWORD> shot;
    int w = 0, h = 0;
    // Frames until the server shows the window with the picture: what is
    // drawn before the window is mapped is lost. The bound only ends a
    // failing test.
    for (int frame = 0; frame < 2000; ++frame) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        renderer->BeginFrame();
        renderer->Clear();
        DrawAtlas(texture.get(), math::Rect(368, 276, 432, 324));
        renderer->EndFrame();
        shot = compat_d3d8_TestReadWindow(renderer->GetDevice(), &w, &h);
        if (w == 800 && h == 600 && (shot[size_t(276) * w + 368] | 0xFF000000u) == 0xFFFFFFFFu)
            break;
    }
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    SaveScreenshot(shot, w, h, "render_x11_screenshot.png");

    auto at = [&](int x, int y) { return shot[size_t(y) * w + x] | 0xFF000000u; };
    EXPECT_EQ(at(10, 10), 0xFF000000u);
    EXPECT_EQ(at(367, 300), 0xFF000000u);
    EXPECT_EQ(at(368, 276), 0xFFFFFFFFu);
    for (auto [x, y] : {std::pair{380, 290}, {420, 290}, {380, 310}, {420, 310}})
        EXPECT_EQ(at(x, y), Picture(x - 368, y - 276)) << x << "," << y;
    EXPECT_EQ(at(432, 300), 0xFF000000u);
}

} // namespace
} // namespace render_test
