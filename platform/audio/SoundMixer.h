#pragma once
// The master controls over every sound of the game: one volume (0..1) and a
// pause. Changes take effect at once. A new audio system starts at volume 1,
// not paused.
namespace wv {

struct SoundMixer {
  static float volume();
  static void SetVolume(float volume);  // clamped to 0..1
  static bool paused();
  static void SetPaused(bool paused);
  static void Reset();
};

}  // namespace wv
