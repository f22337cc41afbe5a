/*
 * Tests for core::Options, a map from names to Values that can be filled from a TinyXML element,
 * written back as XML text, and written to and read from an io stream in a binary form. ReadBlock
 * parses an XML string with TinyXML and hands the root element to Options::Read. The binary tests
 * build a stream either with WriteBinary or by hand with io::WriteInt and io::WriteString, then
 * Seek(0) back to its start before ReadBinary. Values read back, from XML or binary, come back as
 * STRING whatever type they were written with.
 */
#include "oru/core/options.h"

#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "oru/io/memory_stream.h"
#include "oru/io/stream_io.h"

namespace {

// Parses a block and reads it into the options.
void ReadBlock(core::Options& options, const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    // An ASSERT in a void helper returns only from the helper: a parse error skips Read, while the
    // calling test goes on and is marked failed.
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    options.Read(document.RootElement());
}

TEST(Options, TheFirstOccurrenceOfANameWinsAndEarlierEntriesStay)
{
    core::Options options;
    // Set before reading: the block's own "kept" entry is ignored, so this entry keeps its INT32
    // type.
    options.Set("kept", Value(7));
    ReadBlock(options, "<options>"
                       "<option name=\"a\" value=\"1\"/>"
                       "<option name=\"a\" value=\"2\"/>"
                       "<option name=\"kept\" value=\"9\"/>"
                       "<option name=\"no_value\"/>"
                       "<option value=\"no name\"/>"
                       "<other name=\"b\" value=\"3\"/>"
                       "<group><option name=\"nested\" value=\"4\"/></group>"
                       "</options>");
    EXPECT_EQ(options.Get("a").GetType(), Value::STRING);
    // The first "a" wins and is stored as text; the later value "2" is ignored.
    EXPECT_EQ(options.Get("a").ToString(), "1");
    EXPECT_EQ(options.Get("kept").GetType(), Value::INT32);
    EXPECT_EQ(options.GetAll().size(), 2u) << "only direct, complete option elements count";

    // A null element leaves the map as it was.
    options.Read(nullptr);
    EXPECT_EQ(options.GetAll().size(), 2u);
}

TEST(Options, GetOfAnAbsentNameIsUnsetAndAddsNothing)
{
    core::Options options;
    EXPECT_EQ(options.Get("missing").GetType(), Value::UNSET);
    EXPECT_TRUE(options.GetAll().empty());
}

TEST(Options, ToXmlWritesOneLinePerEntryAndReadsBack)
{
    core::Options options;
    // With no entries only the opening and closing lines are written.
    EXPECT_EQ(options.ToXml(), "<options>\n</options>\n");

    options.Set("a", Value(5));
    EXPECT_EQ(options.ToXml(), "<options>\n<option name=\"a\" value=\"5\"/>\n</options>\n");

    // Quotes, angle brackets, an ampersand and apostrophes must survive escaping by ToXml and
    // unescaping by TinyXML.
    options.Set("tricky", Value(std::string("<a href=\"x\">&amp;</a> 'q'")));
    options.Set("B", Value(true));
    core::Options back;
    ReadBlock(back, options.ToXml());
    EXPECT_EQ(back.GetAll().size(), 3u);
    // Written as INT32 5, read back as the STRING "5".
    EXPECT_EQ(back.Get("a").GetType(), Value::STRING);
    EXPECT_EQ(back.Get("a").ToString(), "5");
    EXPECT_EQ(back.Get("B").ToString(), "true");
    EXPECT_EQ(back.Get("tricky").ToString(), "<a href=\"x\">&amp;</a> 'q'");

    // Key order is byte order: capitals first.
    EXPECT_EQ(options.ToXml().find("\"B\""), std::string("<options>\n<option name=").size());
}

TEST(Options, BinaryFormRoundTripsAsStringsAndReplacesTheMap)
{
    core::Options written;
    written.Set("tokens", Value(5u));
    written.Set("name", Value(std::string("P1")));
    core::ptr<io::IStream> stream(new io::MemoryStream());
    written.WriteBinary(stream);
    // The expected size reads as a 4-byte count, then each entry as a length-prefixed name and a
    // length-prefixed value: "name"/"P1" costs (4+4)+(4+2) and "tokens"/"5" costs (4+6)+(4+1), 4 +
    // 14 + 15 = 33 bytes in all.
    EXPECT_EQ(stream->Size(), 4u + (4 + 4) + (4 + 2) + (4 + 6) + (4 + 1));

    core::Options read;
    // "stale" is gone after the read: ReadBinary replaces the whole map rather than merging into
    // it.
    read.Set("stale", Value(1));
    stream->Seek(0);
    EXPECT_TRUE(read.ReadBinary(stream));
    EXPECT_EQ(read.GetAll().size(), 2u);
    EXPECT_EQ(read.Get("stale").GetType(), Value::UNSET);
    EXPECT_EQ(read.Get("tokens").GetType(), Value::STRING);
    // The entry is stored as text, and AsUInt32 turns "5" back into a number.
    EXPECT_EQ(read.Get("tokens").AsUInt32(), 5u);
    EXPECT_EQ(read.Get("name").ToString(), "P1");
}

TEST(Options, ALaterBinaryEntryOfTheSameNameReplacesTheEarlier)
{
    core::ptr<io::IStream> stream(new io::MemoryStream());
    // A count of 2 followed by two entries that share the name "k".
    io::WriteInt(stream, 2);
    for (const char* value : {"first", "second"}) {
        io::WriteString(stream, "k");
        io::WriteString(stream, value);
    }
    stream->Seek(0);
    core::Options options;
    EXPECT_TRUE(options.ReadBinary(stream));
    EXPECT_EQ(options.Get("k").ToString(), "second");
}

TEST(Options, DamagedBinaryFormsKeepWhatWasReadAndFail)
{
    // Builds a stream whose count may disagree with the entries that follow, optionally ending
    // with a name whose value was never written.
    auto record = [](std::int32_t count, int whole_entries, bool half_entry) {
        core::ptr<io::IStream> stream(new io::MemoryStream());
        io::WriteInt(stream, count);
        for (int i = 0; i < whole_entries; ++i) {
            io::WriteString(stream, "n" + std::to_string(i));
            io::WriteString(stream, "v");
        }
        if (half_entry)
            io::WriteString(stream, "half");
        stream->Seek(0);
        return stream;
    };
    struct Case {
        const char* what;
        core::ptr<io::IStream> stream;
        std::size_t kept;
    };
    // kept is the number of entries read before the failure: with the 2147483647 count the two
    // real entries are read and then the stream ends; a negative count reads nothing. In every
    // case "stale" is gone, so the map is replaced even when the read fails.
    const Case cases[] = {
        {"negative count", record(-1, 1, false), 0},
        {"count beyond the entries", record(2147483647, 2, false), 2},
        {"entry without its value", record(2, 1, true), 1},
        {"empty stream", core::ptr<io::IStream>(new io::MemoryStream("", 0)), 0},
        {"no stream", core::ptr<io::IStream>(), 0},
    };
    for (const Case& c : cases) {
        core::Options options;
        options.Set("stale", Value(1));
        EXPECT_FALSE(options.ReadBinary(c.stream)) << c.what;
        EXPECT_EQ(options.GetAll().size(), c.kept) << c.what;
    }
}

} // namespace
