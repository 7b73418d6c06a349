// The advertising SDK's banner over the house backend.
#include <gtest/gtest.h>

#include "AdSdkFixture.h"
#include "adsdk/BannerView.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "ui/RectLayout.h"

namespace wv::test {
namespace {

// Gives the layout of the banner's "Frame" child, or null when there is no banner object or no
// such child, so the caller asserts on the result before reading it.
RectLayout* Frame(BannerView& b) {
  SceneObject* obj = b.bannerObject();
  if (!obj) return nullptr;
  Transform* t = obj->transform()->Find("Frame");
  return t ? t->gameObject()->GetComponent<RectLayout>() : nullptr;
}

TEST_F(AdSdkTest, ABannerShowsOnceLoadedWhereAndWhileTheGameWants) {
  auto banner = BannerView::Create("unit", AdSize::Banner(), AdPosition::Top);
  int loaded = 0;
  banner->OnAdLoaded.Add([&] { ++loaded; });
  banner->LoadAd({});
  banner->Hide();  // hidden before the advert arrives: it stays hidden
  Seconds(1.1);
  EXPECT_EQ(loaded, 1);
  ASSERT_NE(banner->bannerObject(), nullptr);
  EXPECT_FALSE(banner->bannerObject()->activeSelf());
  banner->Show();
  EXPECT_TRUE(banner->bannerObject()->activeInHierarchy());
  RectLayout* frame = Frame(*banner);
  ASSERT_NE(frame, nullptr);
  // Anchor y 0 is the top edge here: Top gives x 0.5 and TopRight, below, gives x 1, both with y
  // 0.
  EXPECT_EQ(frame->anchorMin, (Vector2{0.5f, 0}));
  EXPECT_EQ(frame->sizeDelta, (Vector2{480, 75}));
  // The frame pointer taken earlier is read again after the move, so repositioning has to change
  // the existing layout instead of building a new banner.
  banner->SetPosition(AdPosition::TopRight);
  EXPECT_EQ(frame->anchorMin, (Vector2{1, 0}));
  EXPECT_EQ(frame->pivot, (Vector2{1, 0}));

  std::string err;
  ASSERT_TRUE(world.engine().LoadSceneFromJson(R"({"objects": []})", "Next", &err)) << err;
  ASSERT_NE(banner->bannerObject(), nullptr) << "banners outlive scene loads";
  EXPECT_TRUE(banner->bannerObject()->activeInHierarchy());

  banner.reset();  // the SDK object is gone: so is its banner
  // Three frames, enough for the removal to be carried out before the lookup.
  Seconds(0.05);
  EXPECT_EQ(SceneObject::Find("HouseAdBanner(Clone)"), nullptr);
}

TEST_F(AdSdkTest, AnUnfilledBannerShowsNothing) {
  // A fill of 0 makes the failure certain, whatever the random source returns.
  service().Force(AdSdk::Network, {.fill = 0.0});
  auto banner = BannerView::Create("unit", AdSize::Banner(), AdPosition::Top);
  int failed = 0;
  banner->OnAdFailedToLoad.Add([&](const LoadAdError& e) {
    ++failed;
    EXPECT_EQ(e.code, kAdNoFill);
  });
  banner->LoadAd({});
  Seconds(1.1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(banner->bannerObject(), nullptr);
  banner->Destroy();
  // Show after Destroy must neither crash nor bring a banner back.
  banner->Show();
  EXPECT_FALSE(banner->isVisible());
}

}  // namespace
}  // namespace wv::test
