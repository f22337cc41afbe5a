// The deformable mesh: both wave functions, its attributes and their
// fallbacks, and the picture drawn from its page at the window's corner.
#include "oru/gui/widgets/dmesh.h"

#include <cmath>

#include "oru/render/grid_mesh.h"
#include "oru/render/i_vertex_buffer.h"
#include "tests/oru/gui/widgets/game_widget_fixture.h"
#include "tests/support/picture_files.h"

namespace {

// Fixture that writes a 32 by 32 RGBA PNG to data/wave.png in the scratch folder.
class DMeshTest : public game_widget_test::GameWidgetTest
{
protected:
    // Left half red, right half green.
    void PutPicture()
    {
        // The callback ignores y, so each column 0 to 15 is opaque red and each column 16 to 31 is
        // opaque green.
        const auto png = test_support::WritePng(test_support::PngKind::Rgba, 32, 32, [](int x, int) {
            return x < 16 ? 0xFFFF0000u : 0xFF00FF00u;
        });
        folder.Put("data/wave.png", std::string(png.begin(), png.end()));
    }
};

// Checks both components to within 1e-5 and tags any failure with "what".
void ExpectNear(const math::Vector2& got, float x, float y, const char* what)
{
    EXPECT_NEAR(got.x, x, 1e-5) << what;
    EXPECT_NEAR(got.y, y, 1e-5) << what;
}

// The default function is kWaves1, on a grid of 10 columns.
TEST_F(DMeshTest, Waves1TurnsEveryVertexOnACircleByTheDiagonal)
{
    auto mesh = Make<gui::DMesh>(R"(<dmesh w="100" h="100"/>)");
    EXPECT_EQ(mesh->GetFunction(), gui::DMesh::kWaves1);
    EXPECT_EQ(mesh->GetMesh()->GetColumns(), 10u);
    // The results fit the point (cos p, sin p) with p = t + (i + j) times a step of 1. That gives
    // (1,0) at p 0, (cos 1, sin 1) one column or one row on, and (0,1) at t = pi/2.
    ExpectNear(mesh->Offset(0, 0, 0), 1, 0, "top left at 0");
    ExpectNear(mesh->Offset(1, 0, 0), std::cos(1.0f), std::sin(1.0f), "column 1 at 0");
    ExpectNear(mesh->Offset(0, 1, 0), std::cos(1.0f), std::sin(1.0f), "row 1 at 0");
    ExpectNear(mesh->Offset(0, 0, float(M_PI / 2)), 0, 1, "top left at pi/2");
}

// mesh_h="4" gives rows 0 to 4. Column 3 is used, but x stays 0 in every row.
TEST_F(DMeshTest, VWavesGrowDownwardsWithoutMovingSideways)
{
    auto mesh = Make<gui::DMesh>(R"(<dmesh function="vwaves" mesh_h="4" param2="8" param0="2" w="10" h="10"/>)");
    const float t = 0.3f;
    for (uint32_t j = 0; j <= 4; ++j) {
        // The amplitude grows by 2 per row, from 2 at row 0 to 10 at row 4.
        const float amplitude = 2.0f * float(j + 1);
        const math::Vector2 d = mesh->Offset(3, j, t);
        EXPECT_FLOAT_EQ(d.x, 0) << j;
        // The row term counts down. Row 0 has phase 0.6 + 4, so y = 2 sin 4.6, about -1.99; row 4
        // has phase 0.6 only, so y = 10 sin 0.6, about 5.65.
        EXPECT_NEAR(d.y, amplitude * std::sin(t * 2 + float(4 - j)), 1e-4) << j;
    }
}

TEST_F(DMeshTest, UnknownNamesFallBackAndZeroSizesOrStepsDivideNothing)
{
    // An unknown function name falls back to kWaves1 and an unknown filtering word to 0, while
    // "anisotropic" maps to 3.
    auto odd = Make<gui::DMesh>(R"(<dmesh function="spiral" filtering="blurry" w="10" h="10"/>)");
    EXPECT_EQ(odd->GetFunction(), gui::DMesh::kWaves1);
    EXPECT_EQ(odd->GetFiltering(), 0);
    EXPECT_EQ(Make<gui::DMesh>(R"(<dmesh filtering="anisotropic"/>)")->GetFiltering(), 3);

    // A zero grid step adds no phase.
    auto flat = Make<gui::DMesh>(R"(<dmesh param1="0" w="10" h="10"/>)");
    // Vertex 5,5 at time 0 gives (1,0), the same as the top left, so its place in the grid adds
    // nothing.
    ExpectNear(flat->Offset(5, 5, 0), 1, 0, "param1 0");
    auto vflat = Make<gui::DMesh>(R"(<dmesh function="vwaves" param1="0" mesh_h="2" w="10" h="10"/>)");
    // Under vwaves, row 1 at time 0 with param1 0 gives no displacement at all.
    ExpectNear(vflat->Offset(0, 1, 0), 0, 0, "vwaves param1 0");

    // A grid too large to build (its 32-bit count would wrap) is refused and moves nothing.
    for (const char* xml : {R"(<dmesh mesh_w="0" w="10" h="10" texture="none.png"/>)",
                            R"(<dmesh mesh_h="0" function="vwaves" w="10" h="10"/>)",
                            R"(<dmesh mesh_w="4294967295" mesh_h="1" w="10" h="10"/>)",
                            R"(<dmesh mesh_w="5000" mesh_h="5000" function="vwaves" w="10" h="10"/>)"}) {
        // The cases are zero columns, zero rows, a column count at the 32-bit maximum, and 5000 by
        // 5000. Update and Draw still run on each.
        auto empty = Make<gui::DMesh>(xml);
        empty->Update();
        empty->Draw();
        // A null vertex buffer after Update and Draw shows that no grid was built.
        EXPECT_EQ(empty->GetMesh()->GetVertexBuffer(), nullptr) << xml;
    }
}

TEST_F(DMeshTest, DrawsItsPictureAtTheWindowsCornerWithTheSizeOfItsCreation)
{
    PutPicture();
    auto mesh = Make<gui::DMesh>(
        R"(<dmesh x="100" y="100" w="100" h="100" param2="0" mesh_w="4" mesh_h="4" texture="data/wave.png"/>)");
    // Update runs before Draw, as a frame would run them.
    mesh->Update();
    // The world matrix is saved here to prove that Draw restores it.
    const math::Matrix before = renderer->GetWorld();
    mesh->Draw();
    EXPECT_EQ(renderer->GetFiltering(), 2);  // left linear without a "filtering"
    auto pixels = ReadBack();
    // Only the picture's own place in its page is shown.
    EXPECT_EQ(At(pixels, 125, 150), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 175, 150), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 95, 150), 0xFF000000u);
    EXPECT_EQ(renderer->GetWorld(), before);

    // The frame is cleared so that the old place can be checked as empty.
    renderer->Clear();
    // The rectangle moves to 300,300 and is only 50 wide.
    mesh->rect = math::Rect(300, 300, 350, 350);
    mesh->Draw();
    pixels = ReadBack();
    // Red at 325 and green at 375 show the picture drawn from the new corner. Since 375 lies past
    // the right edge at 350, it keeps the 100 width it had at creation.
    EXPECT_EQ(At(pixels, 325, 350), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 375, 350), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 125, 150), 0xFF000000u);
}

TEST_F(DMeshTest, FilteringIsSetBeforeAndPointAfterOutsideTheDetailRangeNothing)
{
    PutPicture();
    auto mesh = Make<gui::DMesh>(R"(<dmesh w="10" h="10" filtering="linear" lod="3" texture="data/wave.png"/>)");
    mesh->Draw();
    // After Draw with "linear", the renderer is left at 1, the value that "point" maps to.
    EXPECT_EQ(renderer->GetFiltering(), 1);
    // Detail level 2 is below lod="3", so Draw does nothing and the 3 set just before survives.
    core::Singleton<render::Render>::Instance()->SetLod(2);
    renderer->SetFiltering(3);
    mesh->Draw();
    EXPECT_EQ(renderer->GetFiltering(), 3);
}

} // namespace
