#pragma once
// The stored sound switch as the menu screens and the race HUD apply it: the background music,
// the effects volume and which picture the sound button shows.

namespace soundswitch {

/// The menus' background music.
inline constexpr const char* kMenuMusic = "21_loop_music.mp3";

/// Button pictures for the two states.
inline constexpr const char* kOnPicture = "sound.png";
inline constexpr const char* kOffPicture = "mute.png";

/// Applies the stored switch. On: starts the menu music looping at effects volume 1 unless music
/// is already playing (then nothing changes and null comes back). Off: pauses the music and mutes
/// the effects. Returns the sound button's picture for the state applied.
const char* applyStored();

/// The sound button: flips the stored switch and applies the new state (music looping when
/// switched on). Returns the sound button's new picture.
const char* flip();

}  // namespace soundswitch
