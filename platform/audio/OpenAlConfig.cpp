/*
 * Turns a requested audio output into environment variables and, for wave output, a config file
 * next to the target, then remembers the request in one process-wide optional.
 * ConfigureOpenAlOutput has to run before the OpenAL library is first used, since variables set
 * later would go unread.
 */
#include "audio/OpenAlConfig.h"

#include <cstdlib>
#include <optional>

#include "core/Value.h"

namespace wv {
namespace {

std::optional<AudioOutputOptions>& Chosen() {
  static std::optional<AudioOutputOptions> chosen;
  return chosen;
}

const char* Describe(const AudioOutputOptions& o) {
  switch (o.output) {
    case AudioOutput::Device: return "the sound device";
    case AudioOutput::Silent: return "the null output";
    case AudioOutput::WaveFile: return "a wave file";
  }
  return "?";
}

}  // namespace

AudioOutputOptions OpenAlOutputInForce() { return Chosen().value_or(AudioOutputOptions{}); }

std::string WaveWriterConfig(const std::string& waveFile) {
  // A line break would end the "file =" line early and '#' would start a comment. The empty result
  // makes ConfigureOpenAlOutput return Failed.
  if (waveFile.empty() || waveFile.find_first_of("\r\n#") != std::string::npos) return "";
  if (waveFile.front() == ' ' || waveFile.back() == ' ') return "";
  // '$' starts an environment variable in these files; "$$" is a plain '$'.
  std::string escaped;
  for (char c : waveFile) {
    // A path "a$b" is written as "a$$b".
    if (c == '$') escaped += '$';
    escaped += c;
  }
  return "# Written by the game: send the mix to a wave file.\n"
         "[general]\n"
         "drivers = wave\n"
         "[wave]\n"
         "file = " + escaped + "\n";
}

OpenAlConfigResult ConfigureOpenAlOutput(const AudioOutputOptions& options, std::string& error) {
  auto& chosen = Chosen();
  if (chosen) {
    if (*chosen == options) return OpenAlConfigResult::Ready;
    error = std::string("OpenAL output is already set to ") + Describe(*chosen) + " for this process; " +
            Describe(options) + " cannot be used";
    return OpenAlConfigResult::Locked;
  }
  switch (options.output) {
    case AudioOutput::Device:
      break;  // the user's own OpenAL configuration decides
    case AudioOutput::Silent:
      setenv("ALSOFT_DRIVERS", "null", 1);
      break;
    case AudioOutput::WaveFile: {
      std::string text = WaveWriterConfig(options.waveFile);
      if (text.empty()) {
        error = "the wave file path '" + options.waveFile + "' cannot be used";
        return OpenAlConfigResult::Failed;
      }
      std::string confPath = options.waveFile + ".alsoft.conf";
      // The file is written before either variable is set, so a failed write leaves the
      // environment untouched.
      if (!WriteFileAtomic(confPath, text, &error)) return OpenAlConfigResult::Failed;
      setenv("ALSOFT_CONF", confPath.c_str(), 1);
      setenv("ALSOFT_DRIVERS", "wave", 1);
      break;
    }
  }
  // Failures return before this point, so after one a later call may still choose another output.
  chosen = options;
  return OpenAlConfigResult::Ready;
}

}  // namespace wv
