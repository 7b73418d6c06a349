/*
 * Derives a countdown from a start time stored in the room's properties, so peers agree without
 * sending ticks. Starting, joining a room and a change of the property all reread that time;
 * Update then recomputes what is left from the service clock, refreshes the text and signals the
 * end.
 */
#include "rooms/CountdownTimer.h"

#include <cstdio>

#include "rooms/RoomClient.h"
#include "ui/Text.h"

namespace wv {

Signal<> CountdownTimer::OnCountdownTimerHasExpired;

bool CountdownTimer::TryGetStartTime(double& startTime) {
  RoomClient* c = RoomClient::Main();
  const Room* room = c ? c->currentRoom() : nullptr;
  if (!room) return false;
  const Value* v = room->customProperties().Find(kStartTimeKey);
  // On failure startTime keeps the caller's value.
  if (!v || !v->isNumber()) return false;
  startTime = v->asNumber();
  return true;
}

bool CountdownTimer::SetStartTime() {
  RoomClient* c = RoomClient::Main();
  if (!c || !c->inRoom()) return false;
  // Kept as a full-precision number: the service clock outgrows a float's
  // precision for a 5-second countdown after a few days of uptime.
  return c->SetRoomProperties({{kStartTimeKey, Value(c->serverTime())}});
}

void CountdownTimer::Start() { readStartTime(); }

void CountdownTimer::OnJoinedRoom() { readStartTime(); }

void CountdownTimer::OnRoomPropertiesUpdate(const PropertyTable& changed) {
  if (changed.Has(kStartTimeKey)) readStartTime();
}

void CountdownTimer::readStartTime() {
  double t = 0;
  running_ = TryGetStartTime(t);
  startTime_ = t;
}

float CountdownTimer::timeRemaining() const {
  RoomClient* c = RoomClient::Main();
  if (!running_ || !c) return 0;
  // With countdown 5, a start at 100 and a service time of 103.2, 1.8 seconds remain.
  double left = countdown - (c->serverTime() - startTime_);
  return left > 0 ? static_cast<float>(left) : 0.0f;
}

void CountdownTimer::Update() {
  if (!running_) return;
  float left = timeRemaining();
  std::string text;
  if (left > 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Game starts in %.2f seconds", static_cast<double>(left));
    text = buf;
  }
  // SetText is called only when the wording changes; at zero the empty text clears the label.
  if (text != shown_) {
    shown_ = text;
    if (auto* t = countdownText.get()) t->SetText(text);
  }
  if (left <= 0) {
    // Cleared before the signal, so handlers see the timer stopped and the next Update does not
    // raise it again.
    running_ = false;
    OnCountdownTimerHasExpired.Invoke();
  }
}

}  // namespace wv
