/*
 * Tests for core::XmlCache and core::LoadXmlDocument, which read a file through the io::Loader
 * singleton and parse it into a shared TiXmlDocument. The tests check that carriage returns
 * vanish, that text whitespace is kept, and that a zero byte ends the text. They also check that
 * missing and broken files are remembered so each is loaded once, and that a stream which cannot
 * be read to its claimed size is refused. TearDown destroys both singletons so cached entries and
 * added sources do not reach the next test.
 */
#include "oru/xml/xml_cache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "oru/io/loader.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using test_support::ScratchFolder;

class XmlCacheTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        core::Singleton<core::XmlCache>::Destroy();
        core::Singleton<io::Loader>::Destroy();
    }

    core::XmlCache* Cache() { return core::Singleton<core::XmlCache>::Instance(); }

    ScratchFolder folder_;
};

TEST_F(XmlCacheTest, CarriageReturnsDisappearEverywhere)
{
    folder_.Put("lf.xml", "<a x=\"1\n2\">\n<b>t\n</b>\n</a>\n");
    folder_.Put("crlf.xml", "<a x=\"1\r\n2\">\r\n<b>t\r\n</b>\r\n</a>\r\n");
    // Printing both documents and comparing the output shows that CR is dropped inside attribute
    // values and element text as well as at line ends.
    TiXmlPrinter lf;
    TiXmlPrinter crlf;
    core::LoadXmlDocument("lf.xml")->Accept(&lf);
    core::ptr<TiXmlDocument> doc = core::LoadXmlDocument("crlf.xml");
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->Error());
    doc->Accept(&crlf);
    EXPECT_EQ(std::string(crlf.CStr()), lf.CStr());
    EXPECT_EQ(std::string(doc->RootElement()->FirstChildElement("b")->GetText()), "t\n");
}

TEST_F(XmlCacheTest, ElementTextKeepsItsLineBreaksAndIndentation)
{
    folder_.Put("gui.xml", "<on_click>\n  if a\n    b\n  end\n</on_click>");
    core::ptr<TiXmlDocument> doc = core::LoadXmlDocument("gui.xml");
    ASSERT_TRUE(doc);
    // Whitespace is not condensed, so the leading newline and the indentation survive in GetText.
    EXPECT_EQ(std::string(doc->RootElement()->GetText()), "\n  if a\n    b\n  end\n");
}

TEST_F(XmlCacheTest, TextEndsAtAZeroByte)
{
    // The 21-byte length keeps the zero byte and the junk after it. The parse succeeds because
    // only the text before the zero is read.
    folder_.Put("zero.xml", std::string("<a v=\"1\"/>\0<<<not xml", 21));
    core::ptr<TiXmlDocument> doc = core::LoadXmlDocument("zero.xml");
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->Error()) << doc->ErrorDesc();
    // The document's value is the file name it was loaded from.
    EXPECT_EQ(std::string(doc->Value()), "zero.xml");
}

TEST_F(XmlCacheTest, MissingFilesAreRememberedEmpty)
{
    test_support::LogCapture log;
    // The second Get answers from the cache and logs no second LOAD line, so a missing file is
    // cached as an empty entry.
    EXPECT_FALSE(Cache()->Get("data/none.xml"));
    EXPECT_FALSE(Cache()->Get("data/none.xml"));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"LOAD: data/none.xml"});
}

TEST_F(XmlCacheTest, BrokenDocumentsAreParsedOnceAndShared)
{
    folder_.Put("broken.xml", "<a><b></a>");
    test_support::LogCapture log;
    core::ptr<TiXmlDocument> first = Cache()->Get("broken.xml");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Error());
    // A document with a parse error is still cached. The same pointer comes back and the file is
    // loaded only once.
    EXPECT_EQ(Cache()->Get("broken.xml"), first);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"LOAD: broken.xml"});
}

// A stream that claims far more bytes than it holds.
class LyingStream : public io::IStream {
public:
    bool IsOpen() const override { return true; }
    bool CanRead() const override { return true; }
    bool CanWrite() const override { return false; }
    // Size reports 0xffffffff while Read yields only the four bytes of '<a/>', so a reader that
    // trusts Size gets far fewer bytes than it asked for.
    std::uint32_t Size() const override { return 0xffffffffu; }
    bool Eof() const override { return position_ >= 4; }
    std::uint32_t Seek(std::uint32_t p) override { return position_ = p; }
    std::uint32_t Tell() const override { return position_; }
    std::uint32_t Read(void* buffer, std::uint32_t count) override
    {
        // Copies at most the bytes left of the four, and nothing once the position reaches four.
        const std::uint32_t n = position_ >= 4 ? 0 : std::min<std::uint32_t>(count, 4 - position_);
        std::memcpy(buffer, &"<a/>"[position_], n);
        position_ += n;
        return n;
    }
    void Write(const void*, std::uint32_t) override {}
    std::string GetName() const override { return "liar"; }

private:
    std::uint32_t position_ = 0;
};

class LyingSource : public io::Loader::Source {
public:
    core::ptr<io::IStream> Open(const std::string&) override
    {
        return core::ptr<io::IStream>(new LyingStream);
    }
};

TEST_F(XmlCacheTest, AStreamClaimingAHugeSizeGivesNoDocument)
{
    // Clearing the loader's sources leaves the lying source as the only one.
    core::Singleton<io::Loader>::Instance()->Clear();
    core::Singleton<io::Loader>::Instance()->AddSource(core::ptr<io::Loader::Source>(new LyingSource));
    test_support::LogCapture log;
    // The short read gives null and a log line, not a document parsed from partial text.
    EXPECT_FALSE(core::LoadXmlDocument("huge.xml"));
    EXPECT_TRUE(log.Contains("Can't read huge.xml whole"));
}

} // namespace
