#pragma once
// The OpenAL Soft mixer. The header stays free of OpenAL's own headers.
#include <memory>
#include <string>

#include "audio/AudioBackend.h"
#include "audio/AudioOutput.h"

namespace wv {

// Opens the output `options` asks for. When the sound device (or the null
// output) cannot be opened, the mix goes to an OpenAL loopback device that is
// rendered each frame and thrown away, so the library still runs; a log line
// says so. Null with `error` set when nothing can be opened, or in builds
// without OpenAL.
std::unique_ptr<AudioBackend> CreateOpenAlBackend(const AudioOutputOptions& options, std::string& error);

}  // namespace wv
