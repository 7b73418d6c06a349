#pragma once
// Chooses OpenAL Soft's output driver through its own configuration: the
// ALSOFT_DRIVERS environment variable and, for the wave writer, a config file
// named by ALSOFT_CONF. The library reads both once, when it is first used,
// so the first choice holds for the rest of the process.
#include <string>

#include "audio/AudioOutput.h"

namespace wv {

enum class OpenAlConfigResult {
  Ready,   // the library will use `options`
  Locked,  // an earlier, different choice is in force for this process and stays
  Failed,  // the wave file path cannot go into a config file, or it cannot be written
};

// Prepares the configuration for `options`; `error` says why when not Ready.
OpenAlConfigResult ConfigureOpenAlOutput(const AudioOutputOptions& options, std::string& error);

// The output the library was set up for in this process (Device before any choice).
AudioOutputOptions OpenAlOutputInForce();

// The config file text that sends the mix to `waveFile` ("" when the path cannot
// be written into a config file: a line break or '#').
std::string WaveWriterConfig(const std::string& waveFile);

}  // namespace wv
