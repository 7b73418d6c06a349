/*
 * Turns sample data or a wave file into a shared clip, and hooks that path into the asset loader.
 * A load by name passes the name check, takes the running engine's content folder, reads the wave
 * file and ends in Create, so loaded and code-made clips obey the same format rules. Failures come
 * back as a null clip plus an error text.
 */
#include "audio/AudioClip.h"

#include <atomic>

#include "audio/WavFile.h"
#include "core/Assets.h"
#include "core/Engine.h"

namespace wv {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<int16_t> samples, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
    if (error) *error = why;
    return nullptr;
  };
  if (channels != 1 && channels != 2) return fail("a clip is mono or stereo");
  if (frequency < 1000 || frequency > 384000) return fail("unsupported sample rate " + std::to_string(frequency));
  // Stereo data with 5 samples leaves 5 % 2 = 1 and is refused. A clip that passes has at least
  // one frame, so its length is above zero.
  if (samples.empty() || samples.size() % static_cast<size_t>(channels) != 0)
    return fail("the samples do not make whole frames");
  static std::atomic<uint64_t> nextSerial{1};
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->samples_ = std::move(samples);
  // The atomic counter starts at 1, so clips made on different threads still get different
  // serials.
  clip->serial_ = nextSerial++;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(std::string name, const std::string& path, std::string& error) {
  WavData wav;
  if (!ReadWavFile(path, wav, error)) return nullptr;
  return Create(std::move(name), wav.channels, wav.frequency, std::move(wav.samples), &error);
}

bool IsSafeAssetName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  size_t partStart = 0;
  // Runs one step past the last character so the final part is checked too: "ui/click" is cut at i
  // = 2 and i = 8, while "ui/" ends in an empty part and fails.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      std::string_view part(name.data() + partStart, i - partStart);
      if (part.empty() || part == "." || part == "..") return false;
      partStart = i + 1;
      continue;
    }
    char c = name[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

void RegisterAudioClipLoader() {
  Assets::RegisterLoader<AudioClip>([](const std::string& name, std::string& error) -> std::shared_ptr<AudioClip> {
    if (!IsSafeAssetName(name)) {
      error = "'" + name + "' is not a valid sound name";
      return nullptr;
    }
    Engine* engine = Engine::Current();
    if (!engine) {
      error = "no engine to load sounds for";
      return nullptr;
    }
    return AudioClip::FromFile(name, engine->contentDir() + "/audio/" + name + ".wav", error);
  });
}

}  // namespace wv
