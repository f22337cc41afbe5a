// The sound library's calls as the engine makes them, played through SDL2_mixer.
// Only what the engine calls is declared; see README.md for what is left out.
#pragma once

#include <cstdint>

typedef uint32_t DWORD;
typedef uint64_t QWORD;
typedef int BOOL;

typedef DWORD HSAMPLE;
typedef DWORD HCHANNEL;
typedef DWORD HSTREAM;
typedef DWORD HMUSIC;

// Options of BASS_GetConfig / BASS_SetConfig.
constexpr DWORD BASS_CONFIG_MAXVOL = 3;       // the scale of every volume
constexpr DWORD BASS_CONFIG_GVOL_SAMPLE = 4;  // global volume of samples
constexpr DWORD BASS_CONFIG_GVOL_STREAM = 5;  // global volume of streams and music

// Flags of samples, streams, music and their channels.
constexpr DWORD BASS_SAMPLE_LOOP = 4;
constexpr DWORD BASS_MUSIC_LOOP = BASS_SAMPLE_LOOP;

// Answers of BASS_ChannelIsActive.
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;
constexpr DWORD BASS_ACTIVE_STALLED = 2;
constexpr DWORD BASS_ACTIVE_PAUSED = 3;

struct BASS_CHANNELINFO
{
    DWORD freq;   // playback rate
    DWORD chans;  // channels of the output
    DWORD flags;  // BASS_SAMPLE_LOOP and friends
};

// Device 1 (or -1) is the default output, device 0 the silent device.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* clsid);
BOOL BASS_Free();
BOOL BASS_Update();
BOOL BASS_Pause();
BOOL BASS_Start();

BOOL BASS_SetConfig(DWORD option, DWORD value);
DWORD BASS_GetConfig(DWORD option);
BOOL BASS_SetVolume(DWORD volume);
DWORD BASS_GetVolume();

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags);
HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlynew);
BOOL BASS_SampleFree(HSAMPLE handle);

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
BOOL BASS_StreamFree(HSTREAM handle);

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD freq);
BOOL BASS_MusicFree(HMUSIC handle);

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelStop(DWORD handle);
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan);
BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info);
BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags);
DWORD BASS_ChannelIsActive(DWORD handle);
