// Binary option blocks and the profile record. Property: a block read and
// written reads back the same, and writing that gives the same bytes.
#include "fuzz/fuzz_support.h"
#include "oru/core/options.h"
#include "oru/io/stream_io.h"
#include "settings/user.h"

namespace {

// Writes the options to a memory stream and reads the bytes back; a failed read gives an empty
// string.
std::string Written(const core::Options& options)
{
    const core::ptr<io::IStream> out(new io::MemoryStream());
    options.WriteBinary(out);
    return io::ReadAll(out).value_or("");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = fuzz::Bytes(data, size);
    core::Options options;
    // The first read may fail on arbitrary bytes; whatever it kept must still round-trip.
    options.ReadBinary(fuzz::Stream(bytes));
    const std::string first = Written(options);
    core::Options again;
    // Bytes this writer produced must read successfully and write out again byte for byte.
    FUZZ_CHECK(again.ReadBinary(fuzz::Stream(first)));
    FUZZ_CHECK(Written(again) == first);

    User user;
    // The profile record is checked only when the input reads as one.
    if (user.Read(fuzz::Stream(bytes))) {
        const core::ptr<io::IStream> out(new io::MemoryStream());
        user.Write(out);
        User copy;
        FUZZ_CHECK(copy.Read(fuzz::Stream(io::ReadAll(out).value_or(""))));
        // A User goes through the same helper, which takes core::Options, so its options bytes are
        // compared alongside the name.
        FUZZ_CHECK(copy.GetName() == user.GetName() && Written(copy) == Written(user));
    }
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    // Seeds in the binary layout: two well-formed blocks and two short ones cut off early.
    return {
        fuzz::Raw("\x02\x00\x00\x00" "\x01\x00\x00\x00" "a" "\x01\x00\x00\x00" "1"
                    "\x01\x00\x00\x00" "b" "\x00\x00\x00\x00"),
        fuzz::Raw("\x02\x00\x00\x00P1\x01\x00\x00\x00\x06\x00\x00\x00tokens\x01\x00\x00\x00" "5"),
        fuzz::Raw("\xff\xff\xff\xff"),
        fuzz::Raw("\x01\x00\x00\x00" "\xf0\xff\xff\x7f" "x"),
    };
}
