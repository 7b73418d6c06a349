#pragma once
// A mixer that makes no sound but keeps time: voices play for their clip's
// length (scaled by pitch), loop, pause and stop as a real mixer would. Used
// by builds without OpenAL, and as the last resort when OpenAL cannot start.
#include <vector>

#include "audio/AudioBackend.h"

namespace wv {

class NullAudioBackend : public AudioBackend {
 public:
  explicit NullAudioBackend(std::string description = "no sound output");

  const std::string& description() const override { return description_; }
  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId voice) override;
  void Apply(VoiceId voice, const VoiceSettings& settings) override;
  bool Start(VoiceId voice, const AudioClip& clip, float offsetSeconds) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  VoiceState State(VoiceId voice) const override;
  float Offset(VoiceId voice) const override;
  void Seek(VoiceId voice, float seconds) override;
  void SetListener(const ListenerPose& pose) override { listener_ = pose; }
  void SetMasterGain(float gain) override { masterGain_ = gain; }
  void Advance(double realSeconds) override;

  const ListenerPose& listener() const { return listener_; }
  float masterGain() const { return masterGain_; }
  // The settings last applied to a live voice.
  const VoiceSettings* settings(VoiceId voice) const;

  static constexpr size_t kMaxVoices = 256;

 private:
  struct Voice {
    bool live = false;
    VoiceState state = VoiceState::Stopped;
    VoiceSettings settings;
    double length = 0;    // seconds of the clip
    double position = 0;  // seconds into the clip
  };
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;

  std::string description_;
  std::vector<Voice> voices_;
  ListenerPose listener_;
  float masterGain_ = 1;
};

}  // namespace wv
