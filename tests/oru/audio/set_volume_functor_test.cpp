/*
 * Checks that the "set_volume" command reads the context value named "$" and sets the facade's
 * master volume from it. Floats, doubles, numeric text and integers are converted by value, text
 * that is not a number and an unset value give 0, and results are clamped to 0..1, so 3.0 gives 1
 * and -2 gives 0. The command must also parse with an argument.
 */
#include "oru/audio/set_volume_functor.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "oru/audio/device.h"
#include "oru/audio/device_bass.h"
#include "oru/core/context.h"
#include "oru/core/functor_registry.h"
#include "oru/core/value.h"

namespace {

TEST(SetVolumeFunctor, SetsTheMasterVolumeFromTheEventArgumentByItsValue)
{
    audio::Device* facade = core::Singleton<audio::Device>::Instance();
    auto device = std::make_unique<audio::DeviceBASS>();
    facade->SetImplementation(device.get());
    core::ptr<core::Functor> command = core::Singleton<core::FunctorRegistry>::Instance()->Parse("set_volume");
    ASSERT_TRUE(command);
    ASSERT_TRUE(core::Singleton<core::FunctorRegistry>::Instance()->Parse("set_volume(sfx)"));

    struct Case
    {
        Value argument;
        float expected;
    } cases[] = {
        {Value(0.25f), 0.25f},
        {Value(0.75), 0.75f},               // a double is not read as a float's bytes
        {Value(std::string("0.5")), 0.5f},  // texts are parsed
        {Value(1), 1.0f},                   // integers count by value
        {Value(std::string("loud")), 0.0f},
        {Value(), 0.0f},
        {Value(3.0f), 1.0f},
        {Value(-2), 0.0f},
    };
    for (const Case& c : cases) {
        // Every case starts from 0.6, which no case expects, so a volume left over from the
        // previous case cannot pass as the result.
        facade->SetVolume(0.6f);
        core::Singleton<core::Context>::Instance()->Set("$", c.argument);
        (*command)();
        EXPECT_FLOAT_EQ(facade->GetVolume(), c.expected) << c.argument.TypeName() << " " << c.argument.ToString();
    }

    // The device is taken out of the facade before it goes out of scope at the end of the test.
    facade->SetImplementation(nullptr);
}

} // namespace
