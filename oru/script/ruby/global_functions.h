// The global functions through which scripts reach the program. Each
// subject defines its own in a file of its own (user_functions.cpp,
// audio_functions.cpp and so on); screen_functions.h has the screens'.
#pragma once

namespace script {

// Defines them all, in their fixed order; may raise, so it runs protected.
void DefineGlobalFunctions();

// The subjects, in the order DefineGlobalFunctions calls them; each
// defines its functions in their fixed order.
// user_add to seluser_get_option.
void DefineUserFunctions();
// snd_set_volume to sound_play_v: volumes, muting, music and samples.
void DefineAudioFunctions();
// video_set_fullscreen.
void DefineVideoFunctions();
// context_get, context_set.
void DefineContextFunctions();
// config_get, config_set.
void DefineConfigFunctions();
// scores_get.
void DefineScoreFunctions();
// localize.
void DefineLocalizationFunctions();

} // namespace script
