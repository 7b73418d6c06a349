/*
 * Switches full-screen panels through showMenu, which records each visit on menusStack, and
 * dialogs through showSubMenu, which leaves that stack alone. handleBackMenu undoes them in turn:
 * an open dialog first, then a panel, and at the bottom of the stack it asks about leaving. Awake
 * makes sure the ad manager and profile store exist before OnEnable redraws the header, returns to
 * the main panel, reapplies the saved settings and consumes the isGoToGrage and isRankUp requests.
 * The garage buttons compare the selected car's price with the profile only to choose a dialog; no
 * money is spent here.
 */
#include "menus/MainMenuManager.h"

#include "ads/AnalyticsReporter.h"
#include "ads/PromoClickController.h"
#include "ads/PromoDataController.h"
#include "audio/SoundMixer.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "input/Clipboard.h"
#include "input/DrivingControls.h"
#include "input/Input.h"
#include "math/Random.h"
#include "menus/CallByName.h"
#include "menus/MenuAds.h"
#include "menus/NetworkMenuLinks.h"
#include "menus/OutOfCashMenu.h"
#include "profile/CountriesFlags.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "profile/ProfileRecords.h"
#include "profile/ProfileTransaction.h"
#include "profile/RivalsCountryController.h"
#include "render/GraphicsQuality.h"

namespace wv {
namespace {

// Uses the enum value as a list index. The cast to size_t turns a negative value into a huge one,
// so a single comparison rejects both ends: value 5 in a list of 3 gives null.
template <class E>
SceneObject* At(const std::vector<Ref<SceneObject>>& list, E name) {
  size_t i = static_cast<size_t>(name);
  return i < list.size() ? list[i].get() : nullptr;
}

// Accepts null, so an unassigned object or a miss from At can be passed straight in.
void SetActive(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

MainMenuManager::MainMenuManager()
    : body("Free Download Wreckvale from Google Play Store. " + MConstants::RATE_US()) {}

SceneObject* MainMenuManager::panel(MenuNames name) const { return At(menusList, name); }
SceneObject* MainMenuManager::dialog(SubMenuNames name) const { return At(subMenusList, name); }

void MainMenuManager::Awake() {
  // Set before the templates are instantiated, so code that runs during their creation already
  // finds this menu.
  Instance = this;
  // A manager that outlived an earlier visit to the menus is kept; a second one is not created
  // beside it.
  if (!MenuAds::Exists() && adsManagerTemplate) SceneObject::Instantiate(*adsManagerTemplate);
  if (!PlayerDataController::Instance && playerDataControllerTemplate)
    SceneObject::Instantiate(*playerDataControllerTemplate);  // loads the profile at once
}

void MainMenuManager::OnDestroy() {
  // A newer menu may already have put itself in Instance; clearing it unconditionally would take
  // that menu's pointer away.
  if (Instance == this) Instance = nullptr;
}

void MainMenuManager::OnEnable() {
  RefreshData();
  // Emptied before showMenu pushes MAIN_MENU, so the stack starts with exactly one entry and the
  // back key there leads to the exit dialog.
  menusStack.clear();
  showMenu(MenuNames::MAIN_MENU);
  if (PlayerDataSerializeable* p = Profile()) {
    ToggleSound(p->isSoundOn);
    ChangeController(p->SelectedControl);
  }
  // Shown on top of the main panel, not instead of it: the stack becomes MAIN_MENU, VEHICLE_MENU,
  // and back from the garage returns to the main panel. If isRankUp is set too, its dialog opens
  // over the garage.
  if (isGoToGrage) {
    isGoToGrage = false;
    showMenu(MenuNames::VEHICLE_MENU);
  }
  if (isRankUp) {
    isRankUp = false;
    showSubMenu(SubMenuNames::LEVEL_UP);
  }
  if (auto* overlay = FindObjectOfType<ILoadingOverlayLink>(true)) overlay->FadeOutOverlay();
  checkIsTestIds();
  MenuAds::RemoveBanner();
}

void MainMenuManager::Start() {
  MenuAds::RemoveBanner();
  PlayerDataSerializeable* p = Profile();
  // Only the exact text "Player" brings up the prompt; an absent name or "player" does not. The
  // optional is tested before it is dereferenced.
  if (p && p->playerName && *p->playerName == "Player") StartCoroutine(ShowPlayerName());
}

Routine MainMenuManager::ShowPlayerName() {
  // MenuAutopilot::Walk waits 0.5 s before it looks for this dialog, so a delay longer than that
  // would make the walk miss it.
  co_await WaitForSeconds{0.1f};
  // The room lobby owns the name panel once it is part of the menu; until then the dialog opens here.
  if (!CallByName(multiLobbyPanel, "showNamePanel", {Value(true)})) showNameMenu();
}

void MainMenuManager::Update() {
  if (isLeaveEnable && Input::backKeyDown()) handleBackMenu();
}

// Hides the current panel before showing the new one, so a request for the panel already on screen
// leaves it visible; the opposite order would hide it. Every call pushes an entry, a repeated
// panel included.
void MainMenuManager::showMenu(MenuNames menuName) {
  previousMenuName = currentMenuName;
  SetActive(panel(currentMenuName), false);
  SetActive(panel(menuName), true);
  menusStack.push_back(menuName);
  currentMenuName = menuName;
  updateBackButton();
}

void MainMenuManager::updateBackButton() {
  SetActive(backButton, !(currentMenuName == MenuNames::MAIN_MENU && isIOS));
}

// Switches off the whole list first, the requested dialog too, so at most one dialog from the list
// stays up and nobody has to close the old one before opening another.
void MainMenuManager::showSubMenu(SubMenuNames menuName) {
  for (auto& d : subMenusList) SetActive(d, false);
  isSubMenuVisible = true;
  currentSubMenu = menuName;
  SetActive(dialog(menuName), true);
}

// currentSubMenu keeps its value after closing, so it tells which dialog is open only while
// isSubMenuVisible is true.
void MainMenuManager::CloseSubMenu() {
  isSubMenuVisible = false;
  SetActive(dialog(currentSubMenu), false);
}

void MainMenuManager::handleBackMenu() {
  if (isSubMenuVisible) {
    CloseSubMenu();
    return;
  }
  // The key path in Update has already tested isLeaveEnable; this test serves callers that reach
  // the method directly, such as by its registered name. A dialog over the lobby can still be
  // closed, because that case returned above.
  if (currentMenuName == MenuNames::PLAYER_LOBBY && !isLeaveEnable) return;
  if (menusStack.size() > 1) {
    MenuNames top = menusStack.back();
    MenuNames below = menusStack[menusStack.size() - 2];
    // The first entry equal to the top: an earlier visit of the same panel goes first.
    for (auto it = menusStack.begin(); it != menusStack.end(); ++it)
      if (*it == top) {
        menusStack.erase(it);
        break;
      }
    // Changes panels by hand because showMenu would push the lower panel again. With MAIN_MENU,
    // VEHICLE_MENU, MODE_SELCT_MENU on the stack, the last is removed and VEHICLE_MENU becomes
    // both the current and the previous panel.
    currentMenuName = previousMenuName = below;
    SetActive(panel(top), false);
    SetActive(panel(below), true);
    updateBackButton();
    return;
  }
  showSubMenu(SubMenuNames::EXIT_DIALOG);
}

// Every widget is optional and is skipped when unset. Without a profile it returns before touching
// anything, so the header keeps its old content.
void MainMenuManager::RefreshData() {
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  if (PlayerGoldText) PlayerGoldText->SetText(Str(p->PlayerGold));
  if (PlayerCashText) PlayerCashText->SetText(Str(p->PlayerCash));
  if (PlayerRankText) PlayerRankText->SetText(Str(p->Rank));
  if (playerName) playerName->SetText(ToUpper(p->playerName.value_or("")));
  if (profilePicObject && profilePic) {
    const auto& avatars = PlayerDataController::Instance->playerAwaterList;
    int id = p->playerAwatarId;
    // The sign is checked before the cast to an unsigned index. An id outside the list leaves the
    // picture as it was.
    if (id >= 0 && static_cast<size_t>(id) < avatars.size()) profilePic->sprite = avatars[static_cast<size_t>(id)];
  }
  if (flagImage) flagImage->sprite = CountriesFlags::LoadFlag(p->countryCode.value_or(""));
  refreshPromo();
}

void MainMenuManager::refreshPromo() {
  AssetRef<Sprite> picture = promo ? PromoPicture(promoSpriteList, promo->Id) : AssetRef<Sprite>();
  if (promoImage) {
    promoImage->sprite = picture;
    // Without a picture the image is disabled, so no blank rectangle is drawn in its place.
    promoImage->SetEnabled(picture.get() != nullptr);
  }
  if (promoIcon) promoIcon->SetEnabled(picture.get() != nullptr);
}

// Also applies the graphics quality, level 5 or 0 from the saved flag, so the one call in OnEnable
// restores both. The isOn value is applied but not written to the profile here.
void MainMenuManager::ToggleSound(bool isOn) {
  SoundMixer::SetVolume(isOn ? 1.0f : 0.0f);
  if (PlayerDataSerializeable* p = Profile()) GraphicsQuality::SetQualityLevel(p->isHighQuality ? 5 : 0);
}

void MainMenuManager::ChangeController(int index) {
  // Values outside 0 to 2 keep the present controller, since the cast would otherwise produce a
  // value that matches no steering choice.
  if (index >= 0 && index <= 2) DrivingControls::mobileController = static_cast<MobileController>(index);
}

void MainMenuManager::StartMenuDrive() {
  showMenu(MenuNames::VEHICLE_MENU);
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::MainMenuPlay());
}

void MainMenuManager::openGameModesMenu() {
  PlayerCar* car = SelectedCar();
  if (!car) return;
  if (car->isLocked) {
    openCarUnlockPopup();
    return;
  }
  showMenu(MenuNames::MODE_SELCT_MENU);
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::VehicleMenuPlay());
}

void MainMenuManager::openCarUnlockPopup() {
  PlayerCar* car = SelectedCar();
  if (!car) return;
  // Gold equal to the price is enough: 500 gold opens the unlock dialog for a car costing 500, 499
  // leads to OUT_OF_CASH.
  if (Profile()->PlayerGold >= car->UnlockPrice) {
    showSubMenu(SubMenuNames::CAR_UNLOCK_POPUP);
  } else {
    // Both flags are set before the dialog is activated, so they are in place when it opens.
    OutOfCashMenu::isCarBuy = true;
    OutOfCashMenu::isUpgrade = false;
    showSubMenu(SubMenuNames::OUT_OF_CASH);
  }
}

void MainMenuManager::openCarUpGradePopup() {
  PlayerCar* car = SelectedCar();
  if (!car) return;
  // Upgrades are weighed against PlayerCash, while unlocking weighs PlayerGold.
  if (Profile()->PlayerCash < car->UpgradePrice) {
    OutOfCashMenu::isUpgrade = true;
    showSubMenu(SubMenuNames::OUT_OF_CASH);
  } else {
    showSubMenu(SubMenuNames::CAR_UPGRADE_POPUP);
  }
}

void MainMenuManager::openSettings() { showSubMenu(SubMenuNames::SETTING_MENU); }

void MainMenuManager::AdGold() {
  showSubMenu(SubMenuNames::FREE_GOLD_POPUP);
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::FreeGold());
}

void MainMenuManager::ShowRewardedAdd() {
  MenuAds::ShowRewardedForGold();
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::ShowRewardedAdd("MainMenu"));
}

void MainMenuManager::MoreGames() { showSubMenu(SubMenuNames::MORE_GAMES); }

void MainMenuManager::PromoteGame() {
  if (!promo) return;
  // Without a store only the click record is skipped; the link still opens and is still reported.
  if (PromoDataController* store = PromoDataController::Instance) {
    store->MarkClicked(promo->Id);
    store->Save();
  }
  Application::OpenURL(promo->gameLink);
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::PromoClicked());
}

void MainMenuManager::showNameMenu() { showSubMenu(SubMenuNames::PLAYER_NAME); }

void MainMenuManager::RateUs() {
  Application::OpenURL(MConstants::RATE_US());
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::RateUs());
}

void MainMenuManager::FB() {
  Application::OpenURL(Settings::GetString("social.pageAddress"));
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::FB());
}

void MainMenuManager::ShowLeaderBoard() { AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::Leaderboard()); }

void MainMenuManager::shareGame() {
  // The desktop's send intent: the text on the clipboard and a new mail with it.
  Clipboard::SetText(body);
  // Both parts are escaped because a raw space or "&" in the text would break the address or start
  // a new field.
  Application::OpenURL("mailto:?subject=" + EscapeUrlComponent(subject) + "&body=" + EscapeUrlComponent(body));
}

void MainMenuManager::ExitGame() { Application::Quit(); }

void MainMenuManager::ShowDefaultPanel() { showMenu(MenuNames::MODE_SELCT_MENU); }

// ---------------------------------------------------------------- engine-networked lobby helpers

void MainMenuManager::ShowInfoPopup(const std::string& label) {
  if (auto* popup = m_InfoPanel ? m_InfoPanel->GetComponent<IInfoPopup>() : nullptr) popup->Display(label, {}, false);
}

void MainMenuManager::ShowInfoPopup(const std::string& label, std::function<void()> callback) {
  if (auto* popup = m_InfoPanel ? m_InfoPanel->GetComponent<IInfoPopup>() : nullptr)
    popup->Display(label, std::move(callback), true);
}

SceneObject* MainMenuManager::playerList() const { return m_PlayerList.get(); }

void MainMenuManager::HideInfoPopup() {
  if (m_InfoPanel) m_InfoPanel->SetActive(false);
}

void MainMenuManager::ShowConnectingModal(bool reconnectMatchmakingClient) {
  // The callback runs after this method has returned, so it captures the flag by value and looks
  // the session up at that moment; a session that is gone by then is simply left alone.
  ShowInfoPopup("Connecting...", [reconnectMatchmakingClient] {
    auto* session = FindObjectOfType<INetworkSessionLink>(true);
    if (!session) return;
    session->Disconnect();
    if (reconnectMatchmakingClient) session->StartMatchingmakingClient();
    if (auto* quick = FindObjectOfType<IQuickMatchLink>(true)) quick->CancelPendingCalls();
  });
}

void MainMenuManager::ShowLobbyPanelForConnection() {
  Debug::Log("Show Lobby Panel");
  showMenu(MenuNames::PLAYER_LOBBY);
  if (auto* session = FindObjectOfType<INetworkSessionLink>(true)) session->RemoveGameModeUpdatedListener(this);
  HideInfoPopup();
}

AssetRef<Sprite> MainMenuManager::GetSprite(int colorChoice) const {
  int count = static_cast<int>(helmetsSpriteList.size());
  // Answered first because both the random choice and the index below need at least one picture.
  if (count == 0) return {};
  if (colorChoice < 0 || colorChoice >= count) colorChoice = Random::Range(0, count);
  return helmetsSpriteList[static_cast<size_t>(colorChoice)];
}

void MainMenuManager::SetCountryCode() {
  // The answer may arrive after the menu is destroyed. The profile is still updated then, and this
  // reference is tested before the header is redrawn.
  Ref<MainMenuManager> self(this);
  CountriesFlags::GetLocation(this, [self](const LocationData* location, bool isNetworkError) {
    if (isNetworkError) {
      Debug::Log("You must be connected to internet");
      return;
    }
    PlayerDataSerializeable* p = Profile();
    // An answer without a usable code keeps the profile's country.
    if (!location || location->countryCode.empty() || !p) return;
    std::string code = location->countryCode;
    // A change that could not be applied and saved stops here, so the rivals and the header never
    // show a country the profile did not take.
    if (!ApplyAndSave([code](PlayerDataSerializeable& profile) { profile.countryCode = code; })) return;
    Debug::Log("CountryCode: " + location->countryCode);
    if (RivalsCountryController::Instance) RivalsCountryController::Instance->SetRivalCountry(location->countryCode);
    if (self) self->RefreshData();
  });
}

// Compares ids without regard to case, and one match is enough. DisabelAds does nothing without an
// ad manager, so this has to run after Awake has created it.
void MainMenuManager::checkIsTestIds() {
  std::string id = Application::deviceUniqueIdentifier();
  Debug::Log("Device id" + id);
  if (id.empty()) return;  // an unknown id is no test device
  std::string lower = ToLower(id);
  for (const std::string& testId : deviceIDSlist)
    if (ToLower(testId) == lower) {
      MenuAds::DisabelAds();
      return;
    }
}

}  // namespace wv
