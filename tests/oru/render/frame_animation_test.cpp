/*
 * Tests FrameAnimation, which is built either from a parsed XML element or from a file path.
 * FrameAt maps a time to one frame by walking the frame lengths. A looping animation wraps the
 * time by the total length, and a non-looping one holds its last frame. Frames of zero length are
 * skipped. Frames without attributes get a length of 10, white and a zero uv rectangle. A file
 * that does not parse is logged and leaves no frames.
 */
#include "oru/render/frame_animation.h"

#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "oru/core/singleton.h"
#include "oru/xml/xml_cache.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

// Parses the text and builds the animation from the document's root element; the document itself
// is local to this helper.
render::FrameAnimation FrameAnimationFromXml(const std::string& xml)
{
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    return render::FrameAnimation(doc.RootElement());
}

// The index of the answered frame, -1 for none.
int FrameIndex(const render::FrameAnimation& anim, uint32_t time)
{
    const render::FrameAnimation::Frame* frame = anim.FrameAt(time);
    // Subtracting the start of GetFrames() turns the answered pointer into an index, which relies
    // on FrameAt pointing into that same storage.
    return frame == nullptr ? -1 : static_cast<int>(frame - anim.GetFrames().data());
}

TEST(FrameAnimation, FrameAtLoopsAndHolds)
{
    const std::string frames = R"(<frame length="100"/><frame length="200"/><frame length="300"/>)";
    const render::FrameAnimation looping = FrameAnimationFromXml(R"(<animation loop="true">)" + frames + "</animation>");
    const render::FrameAnimation once = FrameAnimationFromXml("<animation>" + frames + "</animation>");
    ASSERT_TRUE(looping.GetLoop());
    // 100 + 200 + 300 = 600.
    ASSERT_EQ(looping.GetTotal(), 600u);

    // Frame 0 covers times 0 to 99, frame 1 covers 100 to 299 and frame 2 covers 300 to 599. When
    // looping, the time is taken modulo 600: 700 gives 100, which is frame 1; 10000 gives 400,
    // which is frame 2; 10200 is 17 × 600, which gives frame 0. The non-looping animation holds
    // frame 2 from 600 on.
    const struct {
        uint32_t time;
        int looping, once;
    } cases[] = {{0, 0, 0},   {99, 0, 0},  {100, 1, 1}, {299, 1, 1},   {300, 2, 2}, {599, 2, 2},
                 {600, 0, 2}, {601, 0, 2}, {700, 1, 2}, {10000, 2, 2}, {10200, 0, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(FrameIndex(looping, c.time), c.looping) << "looping at " << c.time;
        EXPECT_EQ(FrameIndex(once, c.time), c.once) << "once at " << c.time;
    }
}

TEST(FrameAnimation, ZeroLengthFramesAreSkipped)
{
    const render::FrameAnimation some =
        FrameAnimationFromXml(R"(<animation><frame length="0"/><frame length="50"/><frame length="0"/></animation>)");
    // Frame 0 has no length, so time 0 already falls in frame 1.
    EXPECT_EQ(FrameIndex(some, 0), 1);
    // At 1000 the animation holds index 1, not index 2, because frame 2 has zero length.
    EXPECT_EQ(FrameIndex(some, 1000), 1);  // the last frame of non-zero length

    const render::FrameAnimation none =
        FrameAnimationFromXml(R"(<animation loop="true"><frame length="0"/><frame length="0"/></animation>)");
    // When every frame has zero length, the first frame is answered at any time, even when
    // looping.
    for (uint32_t t : {0u, 1u, 5u})
        EXPECT_EQ(FrameIndex(none, t), 0) << t;
}

TEST(FrameAnimation, WithoutFramesThereIsNothingToDraw)
{
    // A child other than "frame" adds no frame, so the total stays 0 and no time finds a frame.
    const render::FrameAnimation empty = FrameAnimationFromXml(R"(<animation loop="true"><key/></animation>)");
    EXPECT_EQ(empty.GetTotal(), 0u);
    EXPECT_EQ(empty.FrameAt(0), nullptr);
    EXPECT_EQ(empty.FrameAt(12345), nullptr);
    // A default-constructed animation has no frames either.
    EXPECT_EQ(render::FrameAnimation().FrameAt(0), nullptr);
}

TEST(FrameAnimation, FramesReadLengthColourAndTheirOwnRectangle)
{
    const render::FrameAnimation anim = FrameAnimationFromXml(R"(<animation>
        <frame/>
        <frame color="ff000080" x="0.25" y="0.5" w="0.25" h="0.5" length="40"/>
        <frame><rect x="0" y="0" w="1" h="1"/></frame>
      </animation>)");
    ASSERT_EQ(anim.GetFrames().size(), 3u);
    const auto& plain = anim.GetFrames()[0];
    // The attributeless frame gets a length of 10, a zero uv rectangle and opaque white.
    EXPECT_EQ(plain.length, 10u);
    EXPECT_EQ(plain.tile.uv.right, 0.0f);
    EXPECT_EQ(plain.tile.color, math::Color(1, 1, 1, 1));

    const auto& placed = anim.GetFrames()[1];
    EXPECT_EQ(placed.length, 40u);
    // The last byte of the colour string, 0x80, becomes alpha 128/255.
    EXPECT_FLOAT_EQ(placed.tile.color.a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(placed.tile.uv.left, 0.25f);
    // Left is x = 0.25, and bottom is y + h = 0.5 + 0.5 = 1.
    EXPECT_FLOAT_EQ(placed.tile.uv.bottom, 1.0f);

    // A "rect" child does not count: the frame's own attributes give the uv.
    const math::Rect uv = anim.GetFrames()[2].tile.uv;
    EXPECT_EQ(uv.left, 0.0f);
    EXPECT_EQ(uv.top, 0.0f);
    EXPECT_EQ(uv.right, 0.0f);
    EXPECT_EQ(uv.bottom, 0.0f);
    // 10 (the default) + 40 + 10 (the default) = 60.
    EXPECT_EQ(anim.GetTotal(), 60u);
}

TEST(FrameAnimation, LoadsFromAFileAndReportsParseErrors)
{
    test_support::ScratchFolder folder;
    // loop="1" counts as true, and the lengths add up to 5 + 10 = 15.
    folder.Put("anims/walk.xml", R"(<animation loop="1"><frame length="5"/><frame/></animation>)");
    // The frame element is never closed, so the parse fails.
    folder.Put("anims/broken.xml", "<animation><frame></animation>");
    test_support::LogCapture log;

    const render::FrameAnimation walk("anims/walk.xml");
    EXPECT_TRUE(walk.GetLoop());
    EXPECT_EQ(walk.GetTotal(), 15u);

    const render::FrameAnimation broken("anims/broken.xml");
    EXPECT_TRUE(broken.GetFrames().empty());
    // The logged line is the prefix, then the path, then " : ", followed by the parser's text.
    EXPECT_TRUE(log.ContainsText("Error loading animation: anims/broken.xml : "));

    // A file that does not exist also leaves the animation without frames.
    const render::FrameAnimation missing("anims/missing.xml");
    EXPECT_TRUE(missing.GetFrames().empty());
    // The XML cache singleton is destroyed so the next test starts without this one's cache.
    core::Singleton<core::XmlCache>::Destroy();
}

}  // namespace
