/*
 * Shows one page of apps at a time, taken from onlineAdsList when it has entries and from adsList
 * otherwise. Enabling the dialog and pressing the page buttons both change page and then call
 * showPage, which redraws the rows, the page label and the buttons together.
 */
#include "menus/MoreGames.h"

#include <algorithm>

#include "ads/PromoController.h"
#include "core/Application.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuAds.h"

namespace wv {

// The banner is only for gameplay screens: the dialog hides it and leaves it hidden when it closes.
void MoreGames::OnEnable() {
  MenuAds::RemoveBanner();
  page = 0;
  showPage();
}

void MoreGames::OnGamClick(std::string url) { Application::OpenURL(PromoController::ProductPage(url)); }

void MoreGames::Onclose() {
  if (MainMenuManager::Instance) MainMenuManager::Instance->CloseSubMenu();
}

int MoreGames::appCount() const {
  PromoController* promo = PromoController::instance;
  if (!promo) return 0;
  return static_cast<int>(promo->onlineAdsList.empty() ? promo->adsList.size() : promo->onlineAdsList.size());
}

int MoreGames::pageCount() const {
  // Counts at least one row, so a dialog without entries doesn't divide by zero.
  int perPage = std::max<int>(1, static_cast<int>(entries.size()));
  // Rounds up: 7 apps on 3 rows give (7 + 2) / 3 = 3 pages. An empty list still has one page,
  // which keeps the upper bound of the clamp in showPage at 0 or more.
  return std::max(1, (appCount() + perPage - 1) / perPage);
}

void MoreGames::NextPage() {
  if (page + 1 < pageCount()) ++page;
  showPage();
}

void MoreGames::PreviousPage() {
  if (page > 0) --page;
  showPage();
}

void MoreGames::showPage() {
  PromoController* promo = PromoController::instance;
  int count = appCount();
  // The source list can change between draws, so a page beyond the new end moves back to the last
  // one.
  page = std::clamp(page, 0, pageCount() - 1);
  size_t first = static_cast<size_t>(page) * entries.size();
  for (size_t k = 0; k < entries.size(); ++k) {
    MoreGamesEntry* row = entries[k].get();
    if (!row) continue;
    size_t i = first + k;
    // On the third page of 7 apps with 3 rows, first is 6, so only the top row is used and the
    // others are hidden.
    bool used = promo && i < static_cast<size_t>(count);
    row->gameObject()->SetActive(used);
    if (!used) continue;
    if (!promo->onlineAdsList.empty()) {
      const AppsListAndroid& app = *promo->onlineAdsList[i];
      std::string id = app.bundleId.value_or("");
      auto icon = promo->LoadIconSpriteFromFile(id);
      row->Show(AssetRef<Sprite>(icon ? icon->name : "", icon), app.appName.value_or(""),
                app.punchLine.value_or(""), app.rating.value_or(""), id);
    } else {
      const AdsList& app = promo->adsList[i];
      row->Show(app.Icon, app.Name, app.PunchLine, app.Rating, app.BundleId);
    }
  }
  int pages = pageCount();
  if (pageText) pageText->SetText(Str(page + 1, " / ", pages));
  if (nextPageButton) nextPageButton->gameObject()->SetActive(page + 1 < pages);
  if (previousPageButton) previousPageButton->gameObject()->SetActive(page > 0);
}

}  // namespace wv
