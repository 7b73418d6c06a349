#pragma once
// The controller of the menu scene: it owns the full-screen panels (by
// MenuNames value) and the dialogs over them (by SubMenuNames value), keeps
// the stack of visited panels for the back key, draws the player's header,
// applies the saved sound, quality and steering settings, creates the
// long-lived ad manager and profile store on first start, and offers the
// small outward actions (rate, share, social page, more games, free gold).
// Every other menu opens panels and dialogs only through it.
#include <functional>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "ads/ISubMenuHost.h"
#include "ads/PromoDataScript.h"
#include "core/Template.h"
#include "profile/SharedEnums.h"
#include "render/Sprite.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wv {

class MainMenuManager : public Component, public ISubMenuHost {
 public:
  static inline MainMenuManager* Instance = nullptr;
  // One-shot requests consumed the next time the menu is enabled.
  static inline bool isRankUp = false;
  static inline bool isGoToGrage = false;

  std::vector<Ref<SceneObject>> menusList;     // entry i: the panel of MenuNames value i
  std::vector<Ref<SceneObject>> subMenusList;  // entry i: the dialog of SubMenuNames value i
  std::vector<MenuNames> menusStack;           // visited panels, bottom first
  MenuNames currentMenuName = MenuNames::MAIN_MENU;
  MenuNames previousMenuName = MenuNames::MAIN_MENU;
  SubMenuNames currentSubMenu = SubMenuNames::SETTING_MENU;
  bool isSubMenuVisible = false;
  bool isLeaveEnable = true;  // the back key is honoured only while set
  bool isIOS = false;         // hides the on-screen back button on the main panel
  Ref<SceneObject> backButton;

  // Header.
  Ref<Text> PlayerGoldText, PlayerCashText, PlayerRankText, playerName;
  Ref<Image> profilePic, flagImage;
  Ref<SceneObject> profilePicObject;  // the avatar is shown only when this is set

  std::vector<AssetRef<Sprite>> helmetsSpriteList;
  std::vector<std::string> deviceIDSlist;  // test devices: ads are off on them
  AssetRef<Template> adsManagerTemplate;
  AssetRef<Template> playerDataControllerTemplate;
  // The object of the room lobby (reached by method name: it lives with the online menus).
  Ref<SceneObject> multiLobbyPanel;
  // The engine-networked lobby's information popup (an IInfoPopup) and player list.
  Ref<SceneObject> m_InfoPanel;
  Ref<SceneObject> m_PlayerList;
  SceneObject* playerList() const;

  // The share text.
  std::string subject = "Quillon";
  std::string body;

  // The menu's own promotion link (one of the promo-link store's defaults), its
  // pictures and the pictures of the links by Id (entry Id - 1).
  Ref<PromoDataScript> promo;
  Ref<Image> promoIcon, promoImage;
  std::vector<AssetRef<Sprite>> promoSpriteList;

  MainMenuManager();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void showMenu(MenuNames menuName);
  void showSubMenu(SubMenuNames menuName) override;
  void CloseSubMenu();
  void handleBackMenu();
  void RefreshData();
  void ToggleSound(bool isOn);
  void ChangeController(int index);

  // Buttons.
  void StartMenuDrive();
  void openGameModesMenu();
  void openCarUnlockPopup();
  void openCarUpGradePopup();
  void openSettings();
  void AdGold();
  // The free-gold dialog's video (reported at the main menu).
  void ShowRewardedAdd();
  void MoreGames();
  // Marks the menu's promotion link clicked in the promo-link store, saves the
  // store, opens the link and reports "PromoClicked".
  void PromoteGame();
  void showNameMenu();
  void RateUs();
  void FB();
  void ShowLeaderBoard();
  void shareGame();
  void ExitGame();
  void BackToStartMenu() {}
  void ShowDefaultPanel();

  // A helmet picture by colour choice; a random one when out of range.
  AssetRef<Sprite> GetSprite(int colorChoice) const;
  // Detects the player's country through the geolocation service.
  void SetCountryCode();
  void checkIsTestIds();

  // The back button follows the panel shown (hidden on the main panel on iOS).
  void updateBackButton();

  // Helpers of the engine-networked lobby screens.
  void ShowInfoPopup(const std::string& label);
  void ShowInfoPopup(const std::string& label, std::function<void()> callback);
  void HideInfoPopup();
  void ShowConnectingModal(bool reconnectMatchmakingClient);
  void ShowLobbyPanelForConnection();

 private:
  Routine ShowPlayerName();
  // Shows the menu's promotion link's picture (hidden when it has none).
  void refreshPromo();
  SceneObject* panel(MenuNames name) const;
  SceneObject* dialog(SubMenuNames name) const;
};

}  // namespace wv
