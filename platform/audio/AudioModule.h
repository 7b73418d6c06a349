#pragma once
// The audio layer's entry points for the executables: type registration and
// installing the audio system into an engine.
#include "audio/AudioOutput.h"
#include "core/Engine.h"

namespace wv {

// SoundSource and SoundListener by name, and the AudioClip asset loader.
void RegisterAudioTypes();

// Headless runs mix on OpenAL Soft's null output and open no sound device;
// others play on the machine's device (or, without one, a silent loopback).
void InstallAudio(Engine& engine, bool headless);
// The same with the output chosen by the caller (tests record to a wave file).
// When OpenAL cannot start at all, a NullAudioBackend keeps the game going.
void InstallAudio(Engine& engine, const AudioOutputOptions& options);

}  // namespace wv
