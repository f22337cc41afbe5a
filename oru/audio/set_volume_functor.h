// The command "set_volume": sets the master volume from the argument of the
// event that runs it (the context value "$"), so a slider can drive the
// volume without script code.
#pragma once

#include <memory>
#include <string>

#include "oru/core/functor.h"

namespace audio {

class SetVolumeFunctor : public core::Functor
{
public:
    void operator()() override;

    // The registry's factory for "set_volume"; the argument text is ignored.
    static std::unique_ptr<core::Functor> Create(const std::string& argument);
};

} // namespace audio
