/*
 * Sets a car's preferAI flag as the player enters and clears it through a delayed call after the
 * exit; other colliders and an unset car change nothing.
 */
#include "arena/AITrigger.h"

#include "arena/SAICSmartAICar.h"
#include "core/Log.h"
#include "physics/Collider.h"

namespace wv {

namespace {
bool IsPlayer(const Collider* c) { return c && (c->CompareTag("Player") || c->CompareTag("PlayerTrigger")); }
}  // namespace

void AITrigger::ResetPreferAI() {
  if (SAICSmartAICar* car = aiCar.get()) car->preferAI = false;
}

void AITrigger::OnTriggerEnter(Collider* other) {
  if (!IsPlayer(other)) return;
  if (SAICSmartAICar* car = aiCar.get()) car->preferAI = true;
  Debug::Log("OnTriggerEnter");
}

void AITrigger::OnTriggerExit(Collider* other) {
  if (!IsPlayer(other)) return;
  // Invoke takes the method's name as text, so renaming ResetPreferAI means changing this string
  // too.
  Invoke("ResetPreferAI", 0.25f);
  Debug::Log("OnTriggerExit");
}

}  // namespace wv
