#pragma once
// The promotion controllers in a headless world with the web layer, the real
// profile store and a local HTTP stand-in for the feed and its pictures. The
// data folder is a folder of its own inside the test's folder, so that files
// written beside it can be seen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ads/PromoController.h"
#include "ads/PromoDataController.h"
#include "core/SceneObject.h"
#include "profile/PlayerDataSerializeable.h"
#include "support/HttpStandIn.h"
#include "support/TestWorld.h"

namespace wv::test {

// A root object by name, shown or not; null when there is none.
SceneObject* FindRoot(const std::string& name);
// A PNG of w x h pixels of one colour.
std::string Png(int w, int h, uint8_t shade = 128);
// A feed document: Version (written as given, quotes included) and entries of
// {appName, bundleId}, whose pictures are at /pictures/BUNDLEID-icon.png and
// /pictures/BUNDLEID-banner.png of `address`.
std::string Feed(const std::string& versionJson, const std::vector<std::string>& bundleIds,
                 const std::string& address);

class PromoWorld : public ::testing::Test {
 protected:
  PromoWorld();
  ~PromoWorld() override;

  // Serves the feed body at /feed and both pictures of each app (pictures of `side` pixels).
  void ServeFeed(const std::string& body);
  void ServePictures(const std::string& bundleId, int iconSide = 64, int bannerWidth = 96);
  // Starts a run: the profile store and the promotion controllers are created
  // (as the menu scene does) and the feed refresh runs to its end.
  void StartRun(const std::string& extraObjects = "");
  // Ends the run: the long-lived objects go, the files stay.
  void EndRun();

  PlayerDataSerializeable& profile() const;
  // The profile as the save file holds it.
  PlayerDataSerializeable Saved() const;
  PromoController& promo() const { return *PromoController::instance; }
  // The bundle ids listed as ready to show.
  std::vector<std::string> Shown() const;
  // Requests for pictures the stand-in received.
  size_t PictureRequests() const;
  // Analytics events sent so far: "name {params as JSON}".
  std::vector<std::string> Events() const;
  // Files in the data folder, by name, sorted.
  std::vector<std::string> DataFiles() const;

  HttpStandIn server;  // before the world: the world's connections close first
  TestWorld world;
  std::string dataDir;  // the data folder, inside world.dataDir()
};

}  // namespace wv::test
