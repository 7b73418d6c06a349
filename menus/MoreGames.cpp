#include "menus/MoreGames.h"

#include "core/Application.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuAds.h"

namespace wv {

void MoreGames::OnEnable() { MenuAds::RemoveBanner(); }

void MoreGames::OnDisable() { MenuAds::RequestBanner(); }

void MoreGames::OnGamClick(std::string url) {
  Application::OpenURL(Settings::GetString("store.pageAddress") + "?id=" + EscapeUrlComponent(url));
}

void MoreGames::Onclose() {
  if (MainMenuManager::Instance) MainMenuManager::Instance->CloseSubMenu();
}

}  // namespace wv
