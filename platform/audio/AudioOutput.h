#pragma once
// Where the mix goes: the machine's sound device, OpenAL Soft's null output
// (headless runs: the library mixes but opens no device), or a wave file
// (tests record the mix and measure it).
#include <string>

namespace wv {

enum class AudioOutput { Device, Silent, WaveFile };

struct AudioOutputOptions {
  AudioOutput output = AudioOutput::Device;
  std::string waveFile;  // for WaveFile: where the recording is written
  bool operator==(const AudioOutputOptions&) const = default;
};

}  // namespace wv
