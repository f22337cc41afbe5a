// Test switches and read-outs of the sound layer; engine code never includes this.
#pragma once

#include <cstddef>

#include "compat/bass/bass.h"

namespace bass_probe {

// The newest channel handle BASS_SampleGetChannel gave out (0 before any).
DWORD LastChannel();

// Volume of a channel, stream or music on the BASS_CONFIG_MAXVOL scale; -1 for an unknown handle.
int Volume(DWORD handle);

// The volume the mixer applies to the handle right now (0..128), global volumes included;
// -1 when the handle is not on the mixer.
int MixerVolume(DWORD handle);

// Channel handles the layer still keeps a record of (ended ones are dropped as new ones are made).
std::size_t ChannelRecords();

// True while the silent device (device 0) is the one in use.
bool Silent();

// True between BASS_Pause and BASS_Start.
bool Paused();

}  // namespace bass_probe
