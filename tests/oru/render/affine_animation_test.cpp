/*
 * Tests the keyframe animation reader and its Evaluate, which turns a time into a transform matrix
 * and a colour. Each case builds an animation from XML text or a stream, applies it to a point or
 * reads the colour, and compares the result. The cases cover delay and looping, how keys and their
 * defaults are read, pivots, keys out of time order, times outside any key pair, colour blending,
 * zero lengths, and the log lines written for unusable streams.
 */
#include "oru/render/affine_animation.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "oru/io/memory_stream.h"
#include "tests/support/log_capture.h"

namespace {

using math::Vector2;

// An animation read from the element of an XML text.
render::AffineAnimation FromXml(const std::string& xml)
{
    TiXmlDocument doc;
    // The document is destroyed on return, so the animation returned here is used only after its
    // element is gone.
    doc.Parse(xml.c_str());
    return render::AffineAnimation(doc.RootElement());
}

Vector2 Apply(const render::AffineAnimation& anim, uint32_t time, Vector2 p)
{
    // Identity and opaque white are the starting values, so a point that moves shows only what
    // Evaluate wrote.
    math::Matrix m = math::Matrix::Identity;
    math::Color c(1, 1, 1, 1);
    anim.Evaluate(time, m, c);
    return m.TransformPoint(p);
}

void ExpectPoint(Vector2 got, Vector2 want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

// Two keys with unit scale that move x from 0 to 100 over 1000 ms. The origin therefore lands at x
// = time / 10 inside that span.
const char* kSlide = R"(<a %s>
  <key tm="0"><scale x="1" y="1"/><move x="0" y="0"/></key>
  <key tm="1000"><scale x="1" y="1"/><move x="100" y="0"/></key>
</a>)";

std::string Slide(const std::string& attributes)
{
    std::string xml = kSlide;
    // Only the first "%s" is replaced. Empty attributes leave "<a >", which still parses.
    xml.replace(xml.find("%s"), 2, attributes);
    return xml;
}

TEST(AffineAnimation, TimingWithDelayAndLoop)
{
    // Traces with delay 300: at 800 the animation is 500 in, giving x 50. Looping at 1300 is
    // exactly 1000 in and still gives the last key's 100. At 1301 it wraps to 1, giving 0.1. At
    // 2500 it is 2200 in, wrapping to 200, giving 20. loop="no" does not loop, so it holds at 100.
    const struct {
        const char* attributes;
        uint32_t time;
        float x;  // where the origin goes
    } cases[] = {
        {"", 500, 50.0f},
        {"", 5000, 100.0f},  // held at the last key, not the identity
        {R"(delay="300")", 0, 0.0f},
        {R"(delay="300")", 300, 0.0f},
        {R"(delay="300")", 800, 50.0f},
        {R"(loop="true" delay="300")", 1300, 100.0f},
        {R"(loop="true" delay="300")", 1301, 0.1f},
        {R"(loop="true" delay="300")", 2500, 20.0f},
        {R"(loop="no" delay="300")", 2500, 100.0f},
    };
    for (const auto& c : cases) {
        const render::AffineAnimation anim = FromXml(Slide(c.attributes));
        ExpectPoint(Apply(anim, c.time, {0, 0}), {c.x, 0},
                    std::string(c.attributes) + " at " + std::to_string(c.time));
    }
}

TEST(AffineAnimation, ReadsKeysAndLength)
{
    // loop="yes" counts as true. The frame element is skipped, so only the three key elements
    // count. The length is 40 even though a later key has tm 10.
    const render::AffineAnimation anim = FromXml(R"(<a loop="yes" delay="7">
        <key tm="40"><angle value="180"/><color value="ff000080"/><pivot x="2" y="3"/></key>
        <frame/>
        <key tm="10"/>
        <key/>
      </a>)");
    ASSERT_EQ(anim.GetKeys().size(), 3u);
    EXPECT_TRUE(anim.GetLoop());
    EXPECT_EQ(anim.GetDelay(), 7u);
    EXPECT_EQ(anim.GetLength(), 40u);
    const auto& k = anim.GetKeys()[0];
    // The angle is given in degrees and stored in radians: 180 becomes pi.
    EXPECT_FLOAT_EQ(k.angle, 3.1415927f);
    EXPECT_EQ(k.pivot, Vector2(2, 3));
    // The colour reads as RRGGBBAA, so ff gives r = 1 and 80 gives alpha 128/255.
    EXPECT_FLOAT_EQ(k.color.r, 1.0f);
    EXPECT_FLOAT_EQ(k.color.a, 128.0f / 255.0f);
    // Keys without children scale to nothing and stay white.
    EXPECT_EQ(anim.GetKeys()[1].scale, Vector2(0, 0));
    EXPECT_EQ(anim.GetKeys()[1].color, math::Color(1, 1, 1, 1));
}

TEST(AffineAnimation, PivotIsTheLaterKeysAndScaleDefaultsToZero)
{
    // At 500 the angle is halfway, 45 degrees, about the second key's pivot (10, 10). Relative to
    // the pivot, (10, 0) is (0, -10). Turned clockwise, it lands at (10 + r, 10 - r) with r about
    // 7.07.
    const render::AffineAnimation anim = FromXml(R"(<a>
        <key tm="0"><scale x="1" y="1"/><angle value="0"/><pivot x="0" y="0"/></key>
        <key tm="1000"><scale x="1" y="1"/><angle value="90"/><pivot x="10" y="10"/></key>
      </a>)");
    // 45 degrees about (10, 10): (10, 0) turns clockwise on a y-down screen.
    const float r = 10.0f * 0.70710678f;
    ExpectPoint(Apply(anim, 500, {10, 0}), {10 + r, 10 - r}, "rotated point");
    ExpectPoint(Apply(anim, 500, {10, 10}), {10, 10}, "pivot stays");

    // These keys have no scale, so they scale to zero and every point collapses onto the move (5,
    // 0).
    const render::AffineAnimation flat = FromXml(R"(<a>
        <key tm="0"><move x="5" y="0"/></key><key tm="10"><move x="5" y="0"/></key></a>)");
    ExpectPoint(Apply(flat, 5, {30, 40}), {5, 0}, "everything onto one point");
}

TEST(AffineAnimation, UnorderedKeysUseTheFirstBracketingPair)
{
    // Pairs are tried in file order. (1000, 0) does not bracket 250, but (0, 500) does. At
    // 250/500, halfway along, the move from (0, 0) to (0, 500) gives (0, 250).
    const render::AffineAnimation anim = FromXml(R"(<a>
        <key tm="1000"><scale x="1" y="1"/><move x="1000" y="0"/></key>
        <key tm="0"><scale x="1" y="1"/><move x="0" y="0"/></key>
        <key tm="500"><scale x="1" y="1"/><move x="0" y="500"/></key>
      </a>)");
    // 250 lies between the second and third keys; the first pair (1000, 0)
    // brackets nothing.
    ExpectPoint(Apply(anim, 250, {0, 0}), {0, 250}, "second pair");
}

TEST(AffineAnimation, OutsideAnyPairGivesIdentityAndWhite)
{
    const render::AffineAnimation late = FromXml(R"(<a>
        <key tm="200"><color value="ff0000"/></key><key tm="400"/></a>)");
    // m starts as Zero to show that Evaluate overwrites it with the identity when time 100 falls
    // before the first key at 200.
    math::Matrix m = math::Matrix::Zero;
    math::Color c;
    late.Evaluate(100, m, c);
    EXPECT_EQ(m, math::Matrix::Identity);
    EXPECT_EQ(c, math::Color(1, 1, 1, 1));

    // A single key forms no pair, so even time 0 gives the identity.
    const render::AffineAnimation single = FromXml(R"(<a><key tm="0"><move x="3"/></key></a>)");
    single.Evaluate(0, m, c);
    EXPECT_EQ(m, math::Matrix::Identity);
}

TEST(AffineAnimation, ColourHalfwayToWhite)
{
    // At 50 of 100 the colour is halfway from ff000080 to white. g and b go from 0 to 0.5. Alpha
    // goes from 128/255, about 0.502, to about 0.751.
    const render::AffineAnimation anim = FromXml(R"(<a>
        <key tm="0"><color value="ff000080"/></key><key tm="100"/></a>)");
    math::Matrix m;
    math::Color c;
    anim.Evaluate(50, m, c);
    EXPECT_NEAR(c.r, 1.0f, 1e-5f);
    EXPECT_NEAR(c.g, 0.5f, 1e-5f);
    EXPECT_NEAR(c.b, 0.5f, 1e-5f);
    EXPECT_NEAR(c.a, 0.751f, 1e-3f);
}

TEST(AffineAnimation, ZeroLengthsNeverDivideByZero)
{
    // Every key at 0 and looping: no period to wrap by.
    const render::AffineAnimation still = FromXml(R"(<a loop="true">
        <key tm="0"><scale x="1" y="1"/><move x="4" y="0"/></key>
        <key tm="0"><scale x="1" y="1"/><move x="8" y="0"/></key></a>)");
    for (uint32_t t : {0u, 1u, 999u}) {
        const Vector2 p = Apply(still, t, {0, 0});
        EXPECT_TRUE(std::isfinite(p.x)) << t;
        EXPECT_FLOAT_EQ(p.x, 4.0f) << t;
    }
    math::Matrix m;
    math::Color c;
    // An animation with no keys still writes the identity.
    render::AffineAnimation none;
    none.Evaluate(123, m, c);
    EXPECT_EQ(m, math::Matrix::Identity);
}

TEST(AffineAnimation, ReadsAStreamAndReportsParseErrors)
{
    // The stream constructor expects the root element "animation".
    core::ptr<io::IStream> good(new io::MemoryStream(std::string(
        R"(<animation loop="true"><key tm="0"/><key tm="20"/></animation>)")));
    const render::AffineAnimation anim(good);
    EXPECT_EQ(anim.GetKeys().size(), 2u);
    EXPECT_TRUE(anim.GetLoop());

    test_support::LogCapture log;
    // Malformed XML leaves no keys and writes exactly one log line. For a stream with no name set,
    // the line names "animation".
    core::ptr<io::IStream> bad(new io::MemoryStream(std::string("<animation><key></animation>")));
    const render::AffineAnimation broken(bad);
    EXPECT_TRUE(broken.GetKeys().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    // rfind with position 0 succeeds only at the start, so this is a prefix test.
    EXPECT_EQ(log.Lines()[0].rfind("Error loading animation: animation : ", 0), 0u) << log.Lines()[0];

    // A null stream and a root with another name both give no keys, and neither adds a log line.
    const render::AffineAnimation nothing{core::ptr<io::IStream>()};
    const render::AffineAnimation other(core::ptr<io::IStream>(
        new io::MemoryStream(std::string("<affine><key/><key/></affine>"))));
    EXPECT_TRUE(nothing.GetKeys().empty());
    EXPECT_TRUE(other.GetKeys().empty());
    EXPECT_EQ(log.Lines().size(), 1u);

    // A stream from a file names it.
    log.Clear();
    // Once a name is set on the stream, the error line uses it instead.
    auto* named = new io::MemoryStream(std::string("<animation><key></animation>"));
    named->SetName("data/anim/pop.xml");
    const render::AffineAnimation fromFile{core::ptr<io::IStream>(named)};
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("Error loading animation: data/anim/pop.xml : ", 0), 0u) << log.Lines()[0];
}

}  // namespace
