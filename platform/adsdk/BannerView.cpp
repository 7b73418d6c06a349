/*
 * Runs a banner from its load request to its removal. A load asks the house-ad service for a fill;
 * a positive answer builds the banner object from a template, or reuses the existing one, and
 * gives it the next picture. Visibility, load state and position are kept as flags and values
 * here, and apply() carries them over to the object, so they can be set before it exists. Answers
 * arrive through weak pointers, so a pending load does not keep a dropped view alive.
 */
#include "adsdk/BannerView.h"

#include "adsdk/HouseAdBanner.h"
#include "adsdk/HouseAdService.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Template.h"

namespace wv {

// The view must be owned by a shared_ptr because loading uses weak_from_this(). The constructor is
// private, which rules out make_shared.
std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdPosition position) {
  return std::shared_ptr<BannerView>(new BannerView(std::move(adUnitId), size, position));
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

// The service removes the banner object once this view is gone.
BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest&) {
  if (destroyed_ || loading_) return;
  HouseAdService* service = HouseAdService::Get();
  if (!service) {
    OnAdFailedToLoad.Raise(HouseAdService::MakeLoadError(kAdInternalError, "The advert service is not running."));
    return;
  }
  std::weak_ptr<BannerView> weak = weak_from_this();
  // An empty id is answered through the service's queue rather than from inside this call.
  if (adUnitId_.empty()) {
    service->Post([weak] {
      if (auto self = weak.lock(); self && !self->destroyed_)
        self->OnAdFailedToLoad.Raise(HouseAdService::MakeLoadError(kAdInvalidRequest, "Invalid ad unit id."));
    });
    return;
  }
  loading_ = true;
  service->RequestFill(AdSdk::Network, [weak](bool filled) {
    auto self = weak.lock();
    if (!self || self->destroyed_) return;
    // Cleared before the events are raised, so a handler may call LoadAd again. The locked pointer
    // keeps the view alive even if a handler drops it. After "No fill." an earlier picture stays
    // up, since loaded_ is not touched.
    self->loading_ = false;
    if (filled) self->loaded();
    else self->OnAdFailedToLoad.Raise(HouseAdService::MakeLoadError(kAdNoFill, "No fill."));
  });
}

void BannerView::loaded() {
  HouseAdService* service = HouseAdService::Get();
  if (!service) return;
  if (!object_) {
    std::string err;
    auto tmpl = Assets::Load<Template>(HouseAdService::kBannerTemplate, &err);
    SceneObject* obj = tmpl ? SceneObject::Instantiate(*tmpl) : nullptr;
    if (!obj || !obj->GetComponent<HouseAdBanner>()) {
      // An instance without the banner component is destroyed here, because object_ does not refer
      // to it yet.
      if (obj) ::wv::Destroy(obj);
      OnAdFailedToLoad.Raise(HouseAdService::MakeLoadError(
          kAdInternalError, std::string("Cannot build the banner ") + HouseAdService::kBannerTemplate +
                                (err.empty() ? std::string(".") : ": " + err)));
      return;
    }
    object_ = obj;
    service->AdoptBanner(weak_from_this(), obj);
  }
  // Must be set before apply(), which keeps the object inactive until the view counts as loaded.
  loaded_ = true;
  if (auto* b = object_->GetComponent<HouseAdBanner>()) b->ShowPicture(service->NextCreative());
  apply();
  OnAdLoaded.Raise();
}

void BannerView::apply() {
  SceneObject* obj = object_.get();
  if (!obj) return;
  if (auto* b = obj->GetComponent<HouseAdBanner>()) b->Place(position_, size_);
  // A view hidden while loading has loaded_ true but visible_ false, so its object stays inactive
  // until Show().
  bool show = visible_ && loaded_ && !destroyed_;
  if (obj->activeSelf() != show) obj->SetActive(show);
}

void BannerView::Show() {
  if (destroyed_) return;
  visible_ = true;
  apply();
}

void BannerView::Hide() {
  visible_ = false;
  apply();
}

void BannerView::SetPosition(AdPosition position) {
  position_ = position;
  apply();
}

void BannerView::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  visible_ = false;
  loaded_ = false;
  // The qualified name is needed: inside the class, plain Destroy means this method.
  if (SceneObject* obj = object_.get()) ::wv::Destroy(obj);
  object_.reset();
}

SceneObject* BannerView::bannerObject() const { return object_.get(); }

}  // namespace wv
