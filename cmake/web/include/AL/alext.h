/* The OpenAL extension names the game's mixer refers to, for the web build: emscripten's
   OpenAL (Web Audio underneath) has no alext.h. Its alcGetProcAddress knows none of the
   loopback functions, so the mixer finds no loopback device there and says so. The values
   are those the extensions define. */
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#define AL_SOURCE_DISTANCE_MODEL 0x200
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_SHORT_SOFT 0x1402
#define ALC_HRTF_SOFT 0x1992

typedef ALCdevice*(*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void(*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
