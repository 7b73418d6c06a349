#pragma once
// The countdown utility: when the room property "StartTime" (service time in
// seconds, a number) is set, every peer counts `countdown` seconds down from
// that moment of the service clock, shows "Game starts in {0} seconds" with
// the seconds left to two decimals in `countdownText` (when set), and raises
// OnCountdownTimerHasExpired once when it reaches zero (and clears the text).
// A peer that arrives after the moment has passed raises it at once.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "rooms/RoomCallbacks.h"
#include "core/Signal.h"

namespace wv {

class Text;

class CountdownTimer : public RoomCallbacksComponent {
 public:
  static inline const char* const kStartTimeKey = "StartTime";

  // Editor fields.
  float countdown = 5.0f;
  Ref<wv::Text> countdownText;

  // Raised on every peer when a countdown ends.
  static Signal<> OnCountdownTimerHasExpired;

  // The room's "StartTime"; false when it is not set.
  static bool TryGetStartTime(double& startTime);
  // Master: starts the countdown for every peer at the service time now.
  static bool SetStartTime();

  void Start() override;
  void Update() override;
  void OnRoomPropertiesUpdate(const PropertyTable& changed) override;
  void OnJoinedRoom() override;

  bool isTimerRunning() const { return running_; }
  // Seconds left of the running countdown (0 when none).
  float timeRemaining() const;

 private:
  void readStartTime();
  bool running_ = false;
  double startTime_ = 0;
  std::string shown_;
};

}  // namespace wv
