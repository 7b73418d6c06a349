/*
 * Drives an image's alpha from real time: 0.2 s into a 0.8 s fade, t is 0.25 and alpha 0.75.
 */
#include "arena/CurtainFade.h"

#include "core/SceneObject.h"
#include "core/Time.h"
#include "math/Mathf.h"
#include "ui/Image.h"

namespace wv {

void CurtainFade::OnEnable() {
  started_ = Time::realtimeSinceStartup();
  if (Image* image = GetComponent<Image>()) image->color.a = 1;
}

void CurtainFade::Update() {
  // A duration of 0 or less ends the fade at once.
  float t = duration > 0 ? (Time::realtimeSinceStartup() - started_) / duration : 1;
  if (Image* image = GetComponent<Image>()) image->color.a = 1 - Mathf::Clamp01(t);
  if (t >= 1) gameObject()->SetActive(false);
}

}  // namespace wv
