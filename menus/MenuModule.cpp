/*
 * Enters the menu components in the TypeRegistry, giving each a type name and pairing text names
 * with pointers to its members, so that they can be reached by string as well as from C++.
 * RegisterMenuTypes fetches the one registry and passes it by reference through four helpers,
 * grouped by screen. Each helper builds its entries as chained calls, one statement for each
 * component. The strings are separate from the C++ identifiers: renaming a member forces a change
 * to its pointer here, but the compiler does not notice a string that no longer matches its users.
 */
#include "menus/MenuModule.h"

#include "core/TypeRegistry.h"
#include "menus/BackController.h"
#include "menus/CarUnlockPopupMenu.h"
#include "menus/CongratsPopup.h"
#include "menus/CountrySelector.h"
#include "menus/EnviornmentSelectionMenu.h"
#include "menus/EnvironmentLockController.h"
#include "menus/EnvironmentPopupManager.h"
#include "menus/GarageCarAnimation.h"
#include "menus/GarageOrbitCamera.h"
#include "menus/IndicatorController.h"
#include "menus/LevelSelectionMenuManager.h"
#include "menus/LevelUIController.h"
#include "menus/LevelUpMenuManager.h"
#include "menus/Loading.h"
#include "menus/MainMenuManager.h"
#include "menus/GalleryTour.h"
#include "menus/MenuAutopilot.h"
#include "menus/MenuManager.h"
#include "menus/MenuZombie.h"
#include "menus/MessageDialogInfo.h"
#include "menus/ModeInfoController.h"
#include "menus/ModeSelectionMenu.h"
#include "menus/MoreGames.h"
#include "menus/MoreGamesEntry.h"
#include "menus/OnBack.h"
#include "menus/OutOfCashMenu.h"
#include "menus/PlayerNameHandler.h"
#include "menus/RateUIMenuManager.h"
#include "menus/ScreenShotTaker.h"
#include "menus/SenstivityController.h"
#include "menus/SettingMenuManger.h"
#include "menus/VehicleMenuManager.h"
#include "menus/VehicleMenuManagerOffRoad.h"

namespace wv {
namespace {

// Covers the menu controller and the small components around it: back handling, the stand-alone
// menu and the loading bar.
void RegisterMainMenu(TypeRegistry& r) {
  using M = MainMenuManager;
  // Only instance members appear. The statics Instance, isRankUp and isGoToGrage are set directly
  // from C++, and the private helpers cannot be named from this free function. BackToStartMenu has
  // an empty body but is listed, so a call by that name still resolves. ShowInfoPopup is
  // overloaded, so the cast picks the version taking just the label; without it the compiler could
  // not tell which pointer is meant. The version with a callback stays reachable from C++ only.
  // MoreGames here is the method that opens the dialog, not the component of that name.
  r.ComponentType<M>("MainMenuManager")
      .field("menusList", &M::menusList)
      .field("subMenusList", &M::subMenusList)
      .field("menusStack", &M::menusStack)
      .field("currentMenuName", &M::currentMenuName)
      .field("previousMenuName", &M::previousMenuName)
      .field("currentSubMenu", &M::currentSubMenu)
      .field("isSubMenuVisible", &M::isSubMenuVisible)
      .field("isLeaveEnable", &M::isLeaveEnable)
      .field("isIOS", &M::isIOS)
      .field("backButton", &M::backButton)
      .field("PlayerGoldText", &M::PlayerGoldText)
      .field("PlayerCashText", &M::PlayerCashText)
      .field("PlayerRankText", &M::PlayerRankText)
      .field("playerName", &M::playerName)
      .field("profilePic", &M::profilePic)
      .field("flagImage", &M::flagImage)
      .field("profilePicObject", &M::profilePicObject)
      .field("helmetsSpriteList", &M::helmetsSpriteList)
      .field("deviceIDSlist", &M::deviceIDSlist)
      .field("adsManagerTemplate", &M::adsManagerTemplate)
      .field("playerDataControllerTemplate", &M::playerDataControllerTemplate)
      .field("multiLobbyPanel", &M::multiLobbyPanel)
      .field("m_InfoPanel", &M::m_InfoPanel)
      .field("m_PlayerList", &M::m_PlayerList)
      .field("subject", &M::subject)
      .field("body", &M::body)
      .field("promo", &M::promo)
      .field("promoIcon", &M::promoIcon)
      .field("promoImage", &M::promoImage)
      .field("promoSpriteList", &M::promoSpriteList)
      .method("showMenu", &M::showMenu)
      .method("showSubMenu", &M::showSubMenu)
      .method("CloseSubMenu", &M::CloseSubMenu)
      .method("handleBackMenu", &M::handleBackMenu)
      .method("RefreshData", &M::RefreshData)
      .method("ToggleSound", &M::ToggleSound)
      .method("ChangeController", &M::ChangeController)
      .method("StartMenuDrive", &M::StartMenuDrive)
      .method("openGameModesMenu", &M::openGameModesMenu)
      .method("openCarUnlockPopup", &M::openCarUnlockPopup)
      .method("openCarUpGradePopup", &M::openCarUpGradePopup)
      .method("openSettings", &M::openSettings)
      .method("AdGold", &M::AdGold)
      .method("MoreGames", &M::MoreGames)
      .method("ShowRewardedAdd", &M::ShowRewardedAdd)
      .method("PromoteGame", &M::PromoteGame)
      .method("showNameMenu", &M::showNameMenu)
      .method("RateUs", &M::RateUs)
      .method("FB", &M::FB)
      .method("ShowLeaderBoard", &M::ShowLeaderBoard)
      .method("shareGame", &M::shareGame)
      .method("ExitGame", &M::ExitGame)
      .method("BackToStartMenu", &M::BackToStartMenu)
      .method("ShowDefaultPanel", &M::ShowDefaultPanel)
      .method("ShowInfoPopup", static_cast<void (M::*)(const std::string&)>(&M::ShowInfoPopup))
      .method("HideInfoPopup", &M::HideInfoPopup)
      .method("ShowConnectingModal", &M::ShowConnectingModal)
      .method("ShowLobbyPanelForConnection", &M::ShowLobbyPanelForConnection)
      .method("SetCountryCode", &M::SetCountryCode)
      .method("checkIsTestIds", &M::checkIsTestIds);
  // Registered by type name alone: no field or method of it is offered by string.
  r.ComponentType<BackController>("BackController");
  // One field and no methods, so its target can be set by name but nothing on it can be called
  // through this entry.
  r.ComponentType<OnBack>("OnBack").field("back", &OnBack::back);
  // The two scene loaders are the only entries; the back key is handled in Update, which is a
  // virtual override and needs no name here.
  r.ComponentType<MenuManager>("MenuManager")
      .method("playCarScene", &MenuManager::playCarScene)
      .method("playBikeScene", &MenuManager::playBikeScene);
  // The followed load is private and is handed over through the static Follow, so it has no entry.
  // A value passed to OnValueUpdate by name lasts only until the next Update while a load is being
  // followed.
  r.ComponentType<Loading>("Loading")
      .field("fillBar", &Loading::fillBar)
      .field("value", &Loading::value)
      .method("OnValueUpdate", &Loading::OnValueUpdate);
}

// Covers the two garage screens, the helpers that move their cars and camera, and the dialogs for
// unlocking, upgrading and lacking money.
void RegisterGarage(TypeRegistry& r) {
  using V = VehicleMenuManager;
  // The spelling "menuManger" is the key and matches the member. It recurs on the off-road garage,
  // EnviornmentSelectionMenu and LevelSelectionMenuManager, so correcting it in one place alone
  // would leave the others and any user of the old name behind.
  r.ComponentType<V>("VehicleMenuManager")
      .field("GarageCars", &V::GarageCars)
      .field("menuManger", &V::menuManger)
      .field("target", &V::target)
      .field("speed", &V::speed)
      .field("carLock", &V::carLock)
      .field("BuyButton", &V::BuyButton)
      .field("UpgradeButton", &V::UpgradeButton)
      .field("FullyUpgradedButton", &V::FullyUpgradedButton)
      .field("BuyPrice", &V::BuyPrice)
      .field("UpgradePrice", &V::UpgradePrice)
      .field("SpeedBars", &V::SpeedBars)
      .field("AccBars", &V::AccBars)
      .field("CtrlBars", &V::CtrlBars)
      .field("N2oBars", &V::N2oBars)
      .field("move", &V::move)
      .field("isReset", &V::isReset)
      .field("currentCar", &V::currentCar)
      .field("previousCar", &V::previousCar)
      .field("isMoveAble", &V::isMoveAble)
      .field("back", &V::back)
      .method("loadNextCar", &V::loadNextCar)
      .method("loadPreviousCar", &V::loadPreviousCar)
      .method("upgrade", &V::upgrade)
      .method("Unlock", &V::Unlock)
      .method("ShowRewardedAdd", &V::ShowRewardedAdd)
      .method("refreshContent", &V::refreshContent)
      .method("makeMoveAble", &V::makeMoveAble)
      .method("moveCars", &V::moveCars);
  using O = VehicleMenuManagerOffRoad;
  // Shares many names with VehicleMenuManager, such as GarageCars, loadNextCar and Unlock, but the
  // pointers belong to this class, so a member added to one garage has to be listed for the other
  // separately. It offers no upgrade method, and showAd, maxCars, garageOrbitCamera and Zombies
  // are found only here.
  r.ComponentType<O>("VehicleMenuManagerOffRoad")
      .field("GarageCars", &O::GarageCars)
      .field("menuManger", &O::menuManger)
      .field("carLock", &O::carLock)
      .field("BuyButton", &O::BuyButton)
      .field("BuyPrice", &O::BuyPrice)
      .field("isMoveAble", &O::isMoveAble)
      .field("currentCar", &O::currentCar)
      .field("previousCar", &O::previousCar)
      .field("maxCars", &O::maxCars)
      .field("garageOrbitCamera", &O::garageOrbitCamera)
      .field("Zombies", &O::Zombies)
      .method("loadNextCar", &O::loadNextCar)
      .method("loadPreviousCar", &O::loadPreviousCar)
      .method("Unlock", &O::Unlock)
      .method("ShowRewardedAdd", &O::ShowRewardedAdd)
      .method("refreshContent", &O::refreshContent)
      .method("makeMoveAble", &O::makeMoveAble)
      .method("showAd", &O::showAd);
  // Play and Stop are listed beside the values, so the animation can be both adjusted and started
  // by name.
  r.ComponentType<GarageCarAnimation>("GarageCarAnimation")
      .field("stagePosition", &GarageCarAnimation::stagePosition)
      .field("entryOffset", &GarageCarAnimation::entryOffset)
      .field("driveInSeconds", &GarageCarAnimation::driveInSeconds)
      .field("spinDegreesPerSecond", &GarageCarAnimation::spinDegreesPerSecond)
      .field("restYaw", &GarageCarAnimation::restYaw)
      .method("Play", &GarageCarAnimation::Play)
      .method("Stop", &GarageCarAnimation::Stop);
  // Data only: the camera's values can be reached by name, but no action on it can be called
  // through this entry.
  r.ComponentType<GarageOrbitCamera>("GarageOrbitCamera")
      .field("center", &GarageOrbitCamera::center)
      .field("distance", &GarageOrbitCamera::distance)
      .field("height", &GarageOrbitCamera::height)
      .field("degreesPerSecond", &GarageOrbitCamera::degreesPerSecond)
      .field("angle", &GarageOrbitCamera::angle);
  // This isUpgrade belongs to the unlock dialog and is separate from the static flag of the same
  // name on OutOfCashMenu; setting one does not change the other.
  r.ComponentType<CarUnlockPopupMenu>("CarUnlockPopupMenu")
      .field("requiredCoins", &CarUnlockPopupMenu::requiredCoins)
      .field("isUpgrade", &CarUnlockPopupMenu::isUpgrade);
  // Only the three display fields are listed. The isCarBuy and isUpgrade flags are statics that
  // MainMenuManager sets before it opens the dialog, so they are not part of an instance's data.
  r.ComponentType<OutOfCashMenu>("OutOfCashMenu")
      .field("totalCoins", &OutOfCashMenu::totalCoins)
      .field("requiredCoins", &OutOfCashMenu::requiredCoins)
      .field("currencyName", &OutOfCashMenu::currencyName);
}

// Covers the path from the mode panel through the environments to the single level buttons.
void RegisterSelection(TypeRegistry& r) {
  using S = ModeSelectionMenu;
  // SelectMode and LoadLevel are listed on this component; LevelSelectionMenuManager lists a
  // LoadLevel of its own, so the name alone does not say which one is meant without the component.
  r.ComponentType<S>("ModeSelectionMenu")
      .field("RankToUnlockLastStandingMode", &S::RankToUnlockLastStandingMode)
      .field("RankToUnlockLastTimeTrial", &S::RankToUnlockLastTimeTrial)
      .field("lastManLockedUI", &S::lastManLockedUI)
      .field("timeTrialLockedUI", &S::timeTrialLockedUI)
      .field("lastManRankText", &S::lastManRankText)
      .field("timeTrialTimeTrialText", &S::timeTrialTimeTrialText)
      .field("infoController", &S::infoController)
      .field("autoMatching", &S::autoMatching)
      .field("lobbyMain", &S::lobbyMain)
      .method("SelectMode", &S::SelectMode)
      .method("LoadLevel", &S::LoadLevel)
      .method("showAd", &S::showAd);
  // The two rank values are listed as fields and setRankInfo as a method, so they can be reached
  // either singly or through the call.
  r.ComponentType<ModeInfoController>("ModeInfoController")
      .field("requiredRank", &ModeInfoController::requiredRank)
      .field("currentRank", &ModeInfoController::currentRank)
      .method("setRankInfo", &ModeInfoController::setRankInfo);
  // The strings repeat the spelling of the class and its methods, "Enviornment" and
  // "SelectEnviornMent". EnvironmentLockController and EnvironmentPopupManager are spelt
  // differently, so copy a name from here; do not type it from memory.
  r.ComponentType<EnviornmentSelectionMenu>("EnviornmentSelectionMenu")
      .field("menuManger", &EnviornmentSelectionMenu::menuManger)
      .method("SelectEnviornMent", &EnviornmentSelectionMenu::SelectEnviornMent)
      .method("UnlockEnviornment", &EnviornmentSelectionMenu::UnlockEnviornment);
  r.ComponentType<EnvironmentLockController>("EnvironmentLockController")
      .field("EnvironmentId", &EnvironmentLockController::EnvironmentId)
      .field("lockOverLay", &EnvironmentLockController::lockOverLay)
      .field("priceText", &EnvironmentLockController::priceText);
  // A single field and no methods: choosing and unlocking are offered by EnviornmentSelectionMenu
  // instead.
  r.ComponentType<EnvironmentPopupManager>("EnvironmentPopupManager")
      .field("requiredCoins", &EnvironmentPopupManager::requiredCoins);
  using L = LevelSelectionMenuManager;
  // Besides the click handler it lists UnlockLevelButtonClik and UnlockLevel as two entries, so a
  // caller by name has to pick the intended one exactly.
  r.ComponentType<L>("LevelSelectionMenuManager")
      .field("menuManger", &L::menuManger)
      .field("levelsList", &L::levelsList)
      .method("onLevelClick", &L::onLevelClick)
      .method("UnlockLevelButtonClik", &L::UnlockLevelButtonClik)
      .method("UnlockLevel", &L::UnlockLevel)
      .method("LoadLevel", &L::LoadLevel);
  using U = LevelUIController;
  // RefreshState is the only method offered. The rest is data, so each level button can be set up
  // by name with its own levelID and pictures.
  r.ComponentType<U>("LevelUIController")
      .field("levelID", &U::levelID)
      .field("freeLockedImage", &U::freeLockedImage)
      .field("lockImage", &U::lockImage)
      .field("levelButton", &U::levelButton)
      .field("levelButtonCurrent", &U::levelButtonCurrent)
      .field("levelNoText", &U::levelNoText)
      .field("starsList", &U::starsList)
      .field("starsSpriteList", &U::starsSpriteList)
      .method("RefreshState", &U::RefreshState);
}

// Covers the settings, rating, reward, name, country, message and game-list dialogs, and the tools
// that run over the menus.
void RegisterSettingsAndDialogs(TypeRegistry& r) {
  using S = SettingMenuManger;
  // ChangeController and ToggleSound also exist on MainMenuManager. The entries hang on their
  // component, so the equal names do not collide, but a caller has to address the intended object.
  r.ComponentType<S>("SettingMenuManger")
      .field("Tilt", &S::Tilt)
      .field("Steering", &S::Steering)
      .field("buttons", &S::buttons)
      .field("TiltSprite", &S::TiltSprite)
      .field("SteeringSprite", &S::SteeringSprite)
      .field("buttonsSprite", &S::buttonsSprite)
      .field("toggleSound", &S::toggleSound)
      .field("toggleQuality", &S::toggleQuality)
      .field("qualityDialog", &S::qualityDialog)
      .method("ChangeController", &S::ChangeController)
      .method("ToggleSound", &S::ToggleSound)
      .method("ToggleQuality", &S::ToggleQuality)
      .method("changeQuality", &S::changeQuality)
      .method("LogOut", &S::LogOut);
  // Offers pauseMenuManager as a field, so this component can be linked to an object outside the
  // menu scene's own controller.
  r.ComponentType<SenstivityController>("SenstivityController")
      .field("Value", &SenstivityController::Value)
      .field("slr", &SenstivityController::slr)
      .field("isTutorialDone", &SenstivityController::isTutorialDone)
      .field("pauseMenuManager", &SenstivityController::pauseMenuManager)
      .method("onValueChanged", &SenstivityController::onValueChanged)
      .method("HideFireTutorial", &SenstivityController::HideFireTutorial);
  // "NeverShoRateUS" and "RateUSURL" are the exact keys, capital letters included.
  r.ComponentType<RateUIMenuManager>("RateUIMenuManager")
      .field("UI1", &RateUIMenuManager::UI1)
      .field("UI2", &RateUIMenuManager::UI2)
      .method("enjoyingGame", &RateUIMenuManager::enjoyingGame)
      .method("closeRateUs", &RateUIMenuManager::closeRateUs)
      .method("RateUSURL", &RateUIMenuManager::RateUSURL)
      .method("NeverShoRateUS", &RateUIMenuManager::NeverShoRateUS);
  // Uses the same three names, Reward, requiredCoins and giveReward, as LevelUpMenuManager, but on
  // its own class, so changing the amount on one dialog leaves the other alone.
  r.ComponentType<CongratsPopup>("CongratsPopup")
      .field("Reward", &CongratsPopup::Reward)
      .field("requiredCoins", &CongratsPopup::requiredCoins)
      .method("giveReward", &CongratsPopup::giveReward);
  // Listing Reward lets the built-in 50 be replaced on a single dialog without touching the class.
  r.ComponentType<LevelUpMenuManager>("LevelUpMenuManager")
      .field("Reward", &LevelUpMenuManager::Reward)
      .field("requiredCoins", &LevelUpMenuManager::requiredCoins)
      .field("rankText", &LevelUpMenuManager::rankText)
      .method("giveReward", &LevelUpMenuManager::giveReward);
  // Needs a type name only; it offers no data and no calls by string.
  r.ComponentType<IndicatorController>("IndicatorController");
  r.ComponentType<MenuZombie>("MenuZombie")
      .field("zombieSource", &MenuZombie::zombieSource)
      .method("PlayRoarSound", &MenuZombie::PlayRoarSound);
  // The name methods are listed singly, so a change of the text and a change of the toggle can
  // each be connected to its own handler.
  r.ComponentType<PlayerNameHandler>("PlayerNameHandler")
      .field("m_NameInput", &PlayerNameHandler::m_NameInput)
      .field("okButton", &PlayerNameHandler::okButton)
      .field("toggleAutoSelect", &PlayerNameHandler::toggleAutoSelect)
      .method("OnNameChanged", &PlayerNameHandler::OnNameChanged)
      .method("OnToggleAutoselect", &PlayerNameHandler::OnToggleAutoselect)
      .method("showOkBtn", &PlayerNameHandler::showOkBtn);
  // Country and avatar have separate change handlers. The unusual spellings "awatarList",
  // "isInialized" and "OnAwatarChange" have to be used as they stand.
  r.ComponentType<CountrySelector>("CountrySelector")
      .field("Flag", &CountrySelector::Flag)
      .field("CountryList", &CountrySelector::CountryList)
      .field("profilePic", &CountrySelector::profilePic)
      .field("awatarList", &CountrySelector::awatarList)
      .field("isInialized", &CountrySelector::isInialized)
      .method("OnCountriesListChange", &CountrySelector::OnCountriesListChange)
      .method("OnAwatarChange", &CountrySelector::OnAwatarChange)
      .method("SetAwatar", &CountrySelector::SetAwatar);
  // The methods are passed without a cast, which compiles only while each has a single overload.
  // Adding a second ShowMessage would need the same kind of cast as ShowInfoPopup above.
  r.ComponentType<MessageDialogInfo>("MessageDialogInfo")
      .field("msgTextView", &MessageDialogInfo::msgTextView)
      .field("cancelBtn", &MessageDialogInfo::cancelBtn)
      .method("ShowMessage", &MessageDialogInfo::ShowMessage)
      .method("showCrossBtn", &MessageDialogInfo::showCrossBtn);
  // This is the component behind the list of games; the string "MoreGames" under MainMenuManager
  // is a method. The two paging methods go with the two button fields, so a change to paging
  // touches both groups.
  r.ComponentType<MoreGames>("MoreGames")
      .field("entries", &MoreGames::entries)
      .field("nextPageButton", &MoreGames::nextPageButton)
      .field("previousPageButton", &MoreGames::previousPageButton)
      .field("pageText", &MoreGames::pageText)
      .method("OnGamClick", &MoreGames::OnGamClick)
      .method("Onclose", &MoreGames::Onclose)
      .method("NextPage", &MoreGames::NextPage)
      .method("PreviousPage", &MoreGames::PreviousPage);
  // One row of the list, registered as a type of its own so that its texts, picture and bundleID
  // are held separately for each row.
  r.ComponentType<MoreGamesEntry>("MoreGamesEntry")
      .field("myIconImage", &MoreGamesEntry::myIconImage)
      .field("gameName", &MoreGamesEntry::gameName)
      .field("punchLine", &MoreGamesEntry::punchLine)
      .field("rating", &MoreGamesEntry::rating)
      .field("bundleID", &MoreGamesEntry::bundleID)
      .method("OnInstallClick", &MoreGamesEntry::OnInstallClick);
  r.ComponentType<ScreenShotTaker>("ScreenShotTaker");
  // Its file, output folder and quit choice can be set by name; no method is offered, so it cannot
  // be started through this entry.
  r.ComponentType<GalleryTour>("GalleryTour")
      .field("shotsFile", &GalleryTour::shotsFile)
      .field("outDir", &GalleryTour::outDir)
      .field("quitWhenDone", &GalleryTour::quitWhenDone);
  // Only pause and quitWhenDone can be set by name. The fields arenaReturnsByItself, arenaSeconds
  // and out have no entry, so a run that needs them has to set them from C++.
  r.ComponentType<MenuAutopilot>("MenuAutopilot")
      .field("pause", &MenuAutopilot::pause)
      .field("quitWhenDone", &MenuAutopilot::quitWhenDone);
}

}  // namespace

// Has to run before anything looks these components up by name. No type is registered by two
// helpers, so the order of the four calls does not matter. Only components are added here, no
// enums; MenuAutopilot prints the number of any enum the registry lacks.
void RegisterMenuTypes() {
  // Taken by reference, so the helpers fill the shared registry and not a copy that would vanish
  // at the end of this function.
  auto& r = TypeRegistry::Get();
  RegisterMainMenu(r);
  RegisterGarage(r);
  RegisterSelection(r);
  RegisterSettingsAndDialogs(r);
}

}  // namespace wv
