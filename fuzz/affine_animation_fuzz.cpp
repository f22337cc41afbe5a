// Keyframe animations, parsed from a stream through the one parse helper.
#include "fuzz/fuzz_support.h"
#include "oru/math/color.h"
#include "oru/math/matrix.h"
#include "oru/render/affine_animation.h"

// Builds the animation from the input as if read from "anim.xml", then evaluates it at fixed
// times: the start, one, the middle, its length, one past it and the largest 32-bit value; where
// the length is 0xffffffff, length + 1 wraps to 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    render::AffineAnimation animation(fuzz::Stream(fuzz::Bytes(data, size), "anim.xml"));
    math::Matrix matrix;
    math::Color color;
    for (std::uint32_t time : {0u, 1u, 500u, animation.GetLength(), animation.GetLength() + 1, 0xffffffffu})
        animation.Evaluate(time, matrix, color);
    return 0;
}

// One looping animation whose two keys use every kind of element, and one whose keys run out of
// order, the first at the largest time.
std::vector<std::string> FuzzSeeds()
{
    return {
        "<animation loop=\"true\" delay=\"10\"><key tm=\"0\"><pos value=\"0,0\"/><scale value=\"1,1\"/>"
        "<color value=\"ffffffff\"/></key><key tm=\"100\"><rot value=\"90\"/><pivot x=\"1\" y=\"2\"/>"
        "<color value=\"00ff00\"/></key></animation>",
        "<animation><key tm=\"4294967295\"/><key tm=\"0\"/></animation>",
    };
}
