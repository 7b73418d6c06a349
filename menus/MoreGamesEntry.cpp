/*
 * Fills one row and keeps its package id, so that a later press can pass it to the enclosing
 * MoreGames dialog.
 */
#include "menus/MoreGamesEntry.h"

#include "core/SceneObject.h"
#include "menus/MoreGames.h"

namespace wv {

void MoreGamesEntry::Show(const AssetRef<Sprite>& icon, const std::string& name, const std::string& pitch,
                          const std::string& stars, const std::string& bundleId) {
  bundleID = bundleId;
  if (Image* i = myIconImage.get()) {
    i->sprite = icon;
    // Without a sprite the image is disabled rather than drawn blank.
    i->SetEnabled(icon.get() != nullptr);
  }
  if (gameName) gameName->SetText(name);
  if (punchLine) punchLine->SetText(pitch);
  if (rating) rating->SetText(stars);
}

void MoreGamesEntry::OnInstallClick() {
  if (MoreGames* dialog = GetComponentInParent<MoreGames>(); dialog && !bundleID.empty()) dialog->OnGamClick(bundleID);
}

}  // namespace wv
