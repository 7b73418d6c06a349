/*
 * Describes the effects components to the type registry, so that they and their listed members can
 * be reached by name. RegisterEffectsTypes fetches the shared registry and passes it by reference
 * through three helpers: skid marks and car fitting, then scene objects, then interface pieces.
 * Each entry pairs a string with a class or a member pointer. Renaming a C++ member stops this
 * code compiling until its entry follows, while a changed string still compiles but no longer
 * answers to the old name.
 */
#include "effects/EffectsModule.h"

#include "core/TypeRegistry.h"
#include "effects/BlinkImage.h"
#include "effects/BlinkText.h"
#include "effects/CarBodyCollider.h"
#include "effects/CarEffectsFitter.h"
#include "effects/ControlHubAI.h"
#include "effects/DepthUIScript.h"
#include "effects/FieldOfViewWithTime.h"
#include "effects/LayerCullingScript.h"
#include "effects/LeftRightAnimation.h"
#include "effects/LightsController.h"
#include "effects/MobileDisable.h"
#include "effects/ObjectRepositioner.h"
#include "effects/RecordTransformHierarchy.h"
#include "effects/Rotator.h"
#include "effects/SAICSkidmarks.h"
#include "effects/SAICWheelCollider.h"
#include "effects/SAICWheelSkidmarks.h"
#include "effects/ScaleSample.h"
#include "effects/ScaleTween.h"
#include "effects/ScreenSpaceCanvasScript.h"
#include "effects/SinMover.h"
#include "effects/SnowController.h"
#include "effects/StartHider.h"
#include "effects/VisibilityInterface.h"
#include "effects/VisibltyHandler.h"
#include "effects/WeatherEffcetManager.h"
#include "effects/controlHub.h"
#include "arena/SAICSmartAICar.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"
#include "render/Camera.h"
#include "core/Animator.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "vehicle/CarController.h"
#include "vehicle/DrivingButton.h"
#include "vehicle/OnScreenControls.h"

namespace wv {
namespace {

// The short aliases serve the member pointers alone; the names the registry receives are the
// strings.
void RegisterSkidmarks(TypeRegistry& r) {
  using S = SAICSkidmarks;
  r.ComponentType<S>("SAICSkidmarks")
      .field("maxMarks", &S::maxMarks)
      .field("markWidth", &S::markWidth)
      .field("groundOffset", &S::groundOffset)
      .field("minDistance", &S::minDistance)
      .field("indexShift", &S::indexShift)
      .field("fadeMarks", &S::fadeMarks)
      .field("numMarks", &S::numMarks)
      .field("updated", &S::updated);
  using C = SAICWheelCollider;
  // Some strings differ from the similar entry below, wheelCollider here against wheel_col there,
  // so lines cannot be copied from one to the other unchanged.
  r.ComponentType<C>("SAICWheelCollider")
      .field("carController", &C::carController)
      .field("carRigid", &C::carRigid)
      .field("startSlipValue", &C::startSlipValue)
      .field("skidmarks", &C::skidmarks)
      .field("lastSkidmark", &C::lastSkidmark)
      .field("wheelCollider", &C::wheelCollider)
      .field("wheelSlipAmountSideways", &C::wheelSlipAmountSideways)
      .field("wheelSlipAmountForward", &C::wheelSlipAmountForward);
  using W = SAICWheelSkidmarks;
  // CarEffectsFitter also adds this type to wheels in code and sets only vehicle there, leaving
  // the other fields to the component.
  r.ComponentType<W>("SAICWheelSkidmarks")
      .field("vehicle", &W::vehicle)
      .field("vehicleRigid", &W::vehicleRigid)
      .field("startSlipValue", &W::startSlipValue)
      .field("skidmarks", &W::skidmarks)
      .field("lastSkidmark", &W::lastSkidmark)
      .field("wheel_col", &W::wheel_col)
      .field("wheelSlipAmountSideways", &W::wheelSlipAmountSideways)
      .field("wheelSlipAmountForward", &W::wheelSlipAmountForward);
  // The two settings are listed, but not the listener id, which means something only to the
  // running fitter that obtained it.
  r.ComponentType<CarEffectsFitter>("CarEffectsFitter")
      .field("brakeGlow", &CarEffectsFitter::brakeGlow)
      .field("glowScale", &CarEffectsFitter::glowScale);
}

// Types listed here without fields can still be named, but this code exposes none of their
// members.
void RegisterSceneProps(TypeRegistry& r) {
  r.ComponentType<WeatherEffcetManager>("WeatherEffcetManager")
      .field("clearDaySkyBox", &WeatherEffcetManager::clearDaySkyBox)
      .field("rainyDaySkyBox", &WeatherEffcetManager::rainyDaySkyBox)
      .field("rainEffect", &WeatherEffcetManager::rainEffect)
      .field("clearDayEffect", &WeatherEffcetManager::clearDayEffect)
      .field("isRainMode", &WeatherEffcetManager::isRainMode);
  // The string Camera is bound to the member Camera_, so a registered name cannot be assumed to
  // equal the C++ one.
  r.ComponentType<SnowController>("SnowController")
      .field("Camera", &SnowController::Camera_)
      .field("RainFallParticleSystem", &SnowController::RainFallParticleSystem)
      .field("RainHeight", &SnowController::RainHeight)
      .field("RainForwardOffset", &SnowController::RainForwardOffset);
  // Lights is the same list CarEffectsFitter fills in code with its brake glows.
  r.ComponentType<LightsController>("LightsController")
      .field("Lights", &LightsController::Lights)
      .field("carController", &LightsController::carController)
      .field("isLightOn", &LightsController::isLightOn);
  // Registered ahead of Rotator and SinMover, which name it as their base.
  r.ComponentType<VisibilityInterface>("VisibilityInterface");
  // The base link records that a Rotator is also a VisibilityInterface. The base entry lists no
  // fields, so Rotator and SinMover each list their own three.
  r.ComponentType<Rotator>("Rotator")
      .base<VisibilityInterface>()
      .field("_Angle", &Rotator::_Angle)
      .field("_Period", &Rotator::_Period)
      .field("_Time", &Rotator::_Time);
  r.ComponentType<SinMover>("SinMover")
      .base<VisibilityInterface>()
      .field("_Angle", &SinMover::_Angle)
      .field("_Period", &SinMover::_Period)
      .field("_Time", &SinMover::_Time);
  r.ComponentType<VisibltyHandler>("VisibltyHandler").field("visibilityInterface", &VisibltyHandler::visibilityInterface);
  // StartFielOfView and mutiFactor are spelled as the members are; altering a string alone would
  // change the name the field is found by.
  r.ComponentType<FieldOfViewWithTime>("FieldOfViewWithTime")
      .field("StartFielOfView", &FieldOfViewWithTime::StartFielOfView)
      .field("camera", &FieldOfViewWithTime::camera)
      .field("currentFieldOfView", &FieldOfViewWithTime::currentFieldOfView)
      .field("mutiFactor", &FieldOfViewWithTime::mutiFactor);
  r.ComponentType<LayerCullingScript>("LayerCullingScript");
  r.ComponentType<StartHider>("StartHider");
  r.ComponentType<MobileDisable>("MobileDisable").field("m_ObjectsToDisable", &MobileDisable::m_ObjectsToDisable);
  r.ComponentType<RecordTransformHierarchy>("RecordTransformHierarchy");
  r.ComponentType<CarBodyCollider>("CarBodyCollider");
  r.ComponentType<ControlHubAI>("ControlHubAI");
  r.ComponentType<controlHub>("controlHub");
  r.ComponentType<ObjectRepositioner>("ObjectRepositioner");
}

void RegisterInterfaceEffects(TypeRegistry& r) {
  // Both blinkers use the field name flashingText, but this one refers to a Text and the next to
  // an Image, so a value for one does not fit the other.
  r.ComponentType<BlinkText>("BlinkText").field("flashingText", &BlinkText::flashingText);
  r.ComponentType<BlinkImage>("BlinkImage").field("flashingText", &BlinkImage::flashingText);
  r.ComponentType<LeftRightAnimation>("LeftRightAnimation")
      .field("animPlayer", &LeftRightAnimation::animPlayer)
      .field("left", &LeftRightAnimation::left)
      .field("right", &LeftRightAnimation::right)
      .field("mobileButtons", &LeftRightAnimation::mobileButtons);
  // SetAlpha is registered as a method, so a caller that has only its name can fade the panel and
  // switch its object on or off with it.
  r.ComponentType<DepthUIScript>("DepthUIScript")
      .field("depth", &DepthUIScript::depth)
      .field("canvasGroup", &DepthUIScript::canvasGroup)
      .method("SetAlpha", &DepthUIScript::SetAlpha);
  r.ComponentType<ScreenSpaceCanvasScript>("ScreenSpaceCanvasScript").field("panels", &ScreenSpaceCanvasScript::panels);
  using T = ScaleTween;
  // The string name is bound to tweenName, the one field of this type whose string differs from
  // its member.
  r.ComponentType<T>("ScaleTween")
      .field("valueFrom", &T::valueFrom)
      .field("valueTo", &T::valueTo)
      .field("onStart", &T::onStart)
      .field("onUpdate", &T::onUpdate)
      .field("onComplete", &T::onComplete)
      .field("name", &T::tweenName)
      .field("autoPlay", &T::autoPlay)
      .field("waitTime", &T::waitTime)
      .field("tweenTime", &T::tweenTime)
      .field("loopType", &T::loopType)
      .field("easeType", &T::easeType)
      .field("ignoreTimescale", &T::ignoreTimescale)
      .method("Play", &T::Play)
      .method("Stop", &T::Stop)
      .method("OnUpdateValue", &T::OnUpdateValue);
  r.ComponentType<ScaleSample>("ScaleSample");
}

}  // namespace

// Must run before anything looks these types up by name. The helpers are local to this source
// file, so a new helper takes effect only once it is called here.
void RegisterEffectsTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  RegisterSkidmarks(r);
  RegisterSceneProps(r);
  RegisterInterfaceEffects(r);
}

}  // namespace wv
