// Frame animations, read through the document cache. Property: every time
// of a looping animation answers a frame while it has any length.
#include "fuzz/fuzz_support.h"
#include "oru/render/frame_animation.h"
#include "oru/render/texture_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ServeOnly({{"data/anim/f.xml", fuzz::Bytes(data, size)}});
    {
        render::FrameAnimation animation("data/anim/f.xml");
        for (std::uint32_t time : {0u, 1u, 999u, animation.GetTotal(), animation.GetTotal() + 1, 0xffffffffu}) {
            const render::FrameAnimation::Frame* frame = animation.FrameAt(time);
            if (animation.GetLoop() && animation.GetTotal() > 0)
                FUZZ_CHECK(frame != nullptr);
        }
    }
    core::Singleton<render::TextureManager>::Destroy();
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {
        "<animation loop=\"true\"><frame length=\"100\" texture=\"a.png\"/><frame length=\"50\" left=\"0.5\"/></animation>",
        "<animation loop=\"1\"><frame length=\"4294967295\"/><frame length=\"2\"/></animation>",
        "<animation><frame/></animation>",
    };
}
