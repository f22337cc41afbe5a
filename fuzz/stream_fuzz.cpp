// Stream reads: integers, texts and whole streams over memory and over a
// window onto another stream, driven by the input itself. Properties: no
// read moves past the end, a failed read says so, and a window reads what
// its part of the inner stream holds.
#include "fuzz/fuzz_support.h"
#include "oru/io/proxy_stream.h"
#include "oru/io/stream_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::string bytes = fuzz::Bytes(data + 2, size - 2);
    const core::ptr<io::IStream> stream = fuzz::Stream(bytes);
    for (std::uint8_t step = data[0]; stream->Tell() < stream->Size() && step != 0; step >>= 2) {
        const std::uint32_t before = stream->Tell();
        bool ok = true;
        switch (step & 3) {
        case 0: {
            const std::string text = io::ReadString(stream, &ok);
            FUZZ_CHECK(!ok || text.size() + 4 <= stream->Tell() - before);
            break;
        }
        case 1:
            io::ReadInt(stream, &ok);
            FUZZ_CHECK(ok == (before + 4 <= bytes.size()));
            break;
        case 2:
            io::ReadFloat(stream, &ok);
            break;
        default:
            io::ReadInt8(stream, &ok);
            break;
        }
        FUZZ_CHECK(stream->Tell() <= bytes.size());
        if (!ok)
            break;
    }

    // A window over part of the bytes.
    const std::uint32_t start = std::min<std::uint32_t>(data[1], std::uint32_t(bytes.size()));
    const std::uint32_t length = std::uint32_t(bytes.size()) - start;
    const core::ptr<io::IStream> window(new io::ProxyStream(fuzz::Stream(bytes), start, length, "window"));
    FUZZ_CHECK(io::ReadAll(window) == bytes.substr(start));
    FUZZ_CHECK(io::ReadAll(stream) == bytes);
    FUZZ_CHECK(!io::ReadAll(stream, bytes.size() / 2) || bytes.size() / 2 >= bytes.size());
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {
        fuzz::Raw("\x1b\x03" "\x03\x00\x00\x00" "abc" "\x07\x00\x00\x00" "\x00\x00\x80\x3f" "z"),
        fuzz::Raw("\x00\x00"),
        fuzz::Raw("\x55\x10" "\xff\xff\xff\xff" "\xf0\xff\xff\x7f"),
    };
}
