/*
 * Checks the floating-point rectangle: building it from XML attributes, loading without
 * normalising, refusing null and non-element nodes, the move, resize and clip edits, and the
 * segment and area overlap tests, plus the Vector2 XML reader and its unclamped Lerp. XML input is
 * parsed with TinyXML, and the root element of that document feeds the constructors under test.
 * ExpectRect compares each edge with float tolerance, so parsed values such as 0.5 or 1.5e1 match.
 */
#include "oru/math/rect.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "oru/math/vector2.h"

namespace {

using math::Rect;
using math::Vector2;

// All four edges are compared separately, so a failure names the edge that is wrong.
void ExpectRect(const Rect& r, float l, float t, float rt, float b)
{
    EXPECT_FLOAT_EQ(r.left, l);
    EXPECT_FLOAT_EQ(r.top, t);
    EXPECT_FLOAT_EQ(r.right, rt);
    EXPECT_FLOAT_EQ(r.bottom, b);
}

struct XmlCase {
    const char* xml;
    Rect expected;
};

TEST(Rect, ElementConstructorAppliesAttributesInOrderThenNormalises)
{
    // The expected values pin the precedence between overlapping attributes, as the row notes say,
    // and the final swap into order: x 100 with w -20 comes out as 80..100. A value that only
    // starts with a number, such as '2px', counts as 2, so with x at 15 the right edge is 17.
    const XmlCase cases[] = {
        {"<r x='10' y='20' w='30' h='40'/>", {10, 20, 40, 60}},
        {"<r left='10' top='20' right='5' bottom='8'/>", {5, 8, 10, 20}},
        {"<r x='10' left='20'/>", {20, 0, 20, 0}},
        {"<r x='10'/>", {10, 0, 10, 0}},
        {"<r/>", {0, 0, 0, 0}},
        {"<r x='0' w='10' width='25'/>", {0, 0, 25, 0}},        // width beats w
        {"<r x='0' right='50' w='10'/>", {0, 0, 10, 0}},        // w beats right
        {"<r x='100' w='-20'/>", {80, 0, 100, 0}},              // inverted, then normalised
        {"<r y='5' bottom='7' height='1'/>", {0, 5, 0, 6}},
        {"<r x='1.5e1' y='.5' w='2px' h='abc'/>", {15, 0.5f, 17, 0.5f}},
    };
    for (const XmlCase& c : cases) {
        SCOPED_TRACE(c.xml);
        TiXmlDocument doc;
        doc.Parse(c.xml);
        ASSERT_NE(doc.RootElement(), nullptr);
        // The element constructor and the generic node constructor must give the same rectangle
        // for every case.
        ExpectRect(Rect(doc.RootElement()), c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
        ExpectRect(Rect(static_cast<const TiXmlNode*>(doc.RootElement())), c.expected.left, c.expected.top,
                   c.expected.right, c.expected.bottom);
    }
}

TEST(Rect, LoadDoesNotNormalise)
{
    TiXmlDocument doc;
    doc.Parse("<r left='10' top='20' right='5' bottom='8'/>");
    // Starting from 1, 2, 3, 4 shows that Load replaces every edge and keeps right 5 below left 10
    // as read.
    Rect r(1, 2, 3, 4);
    r.Load(doc.RootElement());
    ExpectRect(r, 10, 20, 5, 8);
}

TEST(Rect, NonElementNodeOrNullGivesZeroRectangle)
{
    TiXmlDocument doc;
    // The first child is a comment, so the node constructor must give the zero rectangle even
    // though an element follows it.
    doc.Parse("<!-- note --><r x='3'/>");
    ASSERT_NE(doc.FirstChild(), nullptr);
    ASSERT_EQ(doc.FirstChild()->Type(), TiXmlNode::TINYXML_COMMENT);
    ExpectRect(Rect(doc.FirstChild()), 0, 0, 0, 0);
    ExpectRect(Rect(static_cast<const TiXmlElement*>(nullptr)), 0, 0, 0, 0);
    ExpectRect(Rect(static_cast<const TiXmlNode*>(nullptr)), 0, 0, 0, 0);
}

TEST(Rect, EditingOperations)
{
    Rect r(0, 0, 10, 20);
    r.MoveTo(5, 5);
    ExpectRect(r, 5, 5, 15, 25);
    r.Offset(-5, 10);
    ExpectRect(r, 0, 15, 10, 35);
    // SetSize keeps the top-left corner and moves right and bottom: 0 + 3 and 15 + 4.
    r.SetSize(3, 4);
    ExpectRect(r, 0, 15, 3, 19);
    r.SetSize(Vector2(1, 2));
    ExpectRect(r, 0, 15, 1, 17);

    Rect c(0, 0, 10, 10);
    // Clip takes the larger left and top and the smaller right and bottom; with no overlap this
    // leaves left 20 beyond right 10 instead of an empty rectangle.
    c.Clip(Rect(20, 20, 30, 30));
    ExpectRect(c, 20, 20, 10, 10);  // inverted, not emptied
    Rect d(0, 0, 10, 10);
    d.Clip(Rect(5, -5, 15, 8));
    ExpectRect(d, 5, 0, 10, 8);

    // Two corner points given in either order produce the rectangle that spans them.
    ExpectRect(Rect(Vector2(10, 2), Vector2(4, 8)), 4, 2, 10, 8);
    ExpectRect(Rect::Unit, 0, 0, 1, 1);
}

TEST(Rect, IntersectsSegment)
{
    // Edges count as part of the rectangle: a segment starting on the corner or ending on the left
    // edge intersects it. The two diagonals differ only in reach: the line x + y = 11 passes
    // through the square, while x + y = 21 lies beyond its far corner, where x + y is at most 20.
    const Rect r(0, 0, 10, 10);
    struct Case {
        Vector2 p1, p2;
        bool expected;
    } cases[] = {
        {{2, 2}, {3, 3}, true},       // wholly inside
        {{-5, 5}, {15, 5}, true},     // crosses, both ends outside
        {{5, -5}, {5, 15}, true},
        {{-5, -5}, {-1, 20}, false},  // passes beside
        {{10, 10}, {20, 20}, true},   // starts on the corner (inclusive)
        {{-5, 5}, {0, 5}, true},      // ends on the left edge
        {{-1, 12}, {12, -1}, true},   // cuts the corner region diagonally
        {{-1, 22}, {22, -1}, false},  // misses the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p1.x << "," << c.p1.y << " - " << c.p2.x << "," << c.p2.y);
        EXPECT_EQ(r.IntersectsSegment(c.p1, c.p2), c.expected);
    }
}

TEST(Rect, IntersectsIsAreaOverlapEitherWayRound)
{
    // Overlap is inclusive, so an edge shared at x 10 counts and one at 10.5 does not; the
    // inverted rectangle 15, 15, 5, 5 must still be found to overlap.
    const Rect r(0, 0, 10, 10);
    struct Case {
        Rect other;
        bool expected;
    } cases[] = {
        {{5, 5, 15, 15}, true},
        {{20, 20, 30, 30}, false},
        {{2, 2, 4, 4}, true},          // inside this one
        {{-10, -10, 20, 20}, true},    // encloses this one
        {{-10, 5, 0.5f, 30}, true},    // overlaps off its own diagonal
        {{10, 0, 20, 10}, true},       // shares an edge
        {{10.5f, 0, 20, 10}, false},
        {{15, 15, 5, 5}, true},        // inverted rectangle covering a corner
        {{-5, 11, 15, 20}, false},     // below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other.left << "," << c.other.top << "," << c.other.right << ","
                                        << c.other.bottom);
        EXPECT_EQ(r.Intersects(c.other), c.expected);
        EXPECT_EQ(c.other.Intersects(r), c.expected);
    }
}

TEST(Vector2, FromXmlReadsPresentAttributesOnly)
{
    TiXmlDocument doc;
    doc.Parse("<p><a x='1.5' y='-2'/><b y='7'/><c/></p>");
    const TiXmlElement* a = doc.RootElement()->FirstChildElement("a");
    const TiXmlElement* b = doc.RootElement()->FirstChildElement("b");
    const TiXmlElement* c = doc.RootElement()->FirstChildElement("c");
    // A missing attribute leaves that coordinate at 0, and a null element gives Zero.
    EXPECT_EQ(Vector2::FromXml(a), Vector2(1.5f, -2));
    EXPECT_EQ(Vector2::FromXml(b), Vector2(0, 7));
    EXPECT_EQ(Vector2::FromXml(c), Vector2::Zero);
    EXPECT_EQ(Vector2::FromXml(nullptr), Vector2::Zero);
}

TEST(Vector2, LerpIsUnclamped)
{
    const Vector2 a(0, 10), b(10, 20);
    // A t outside 0..1 extrapolates: t = 2 gives a + 2(b - a) = (20, 30).
    EXPECT_EQ(math::Lerp(a, b, 0.5f), Vector2(5, 15));
    EXPECT_EQ(math::Lerp(a, b, 2.0f), Vector2(20, 30));
    EXPECT_EQ(math::Lerp(a, b, -1.0f), Vector2(-10, 0));
}

}  // namespace
