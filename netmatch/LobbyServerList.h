#pragma once
// The paged match browser: it asks the matchmaker for its page when it opens
// and every m_ListAutoRefreshTime seconds, shows one row per match in
// alternating colours, with page controls that know whether there is more.
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Template.h"
#include "math/Color.h"
#include "netlayer/MatchTypes.h"

namespace wv {

class Button;
class Text;
class Transform;
class NetworkManager;
class NetConnection;

class LobbyServerList : public Component {
 public:
  static inline const Color s_OddServerColor = Color(1, 1, 1, 1);
  static inline const Color s_EvenServerColor = Color(0.94f, 0.94f, 0.94f, 1);

  int m_PageSize = 6;
  float m_ListAutoRefreshTime = 60;
  float m_NextRefreshTime = 0;
  int m_CurrentPage = 0, m_PreviousPage = 0, m_NewPage = 0;
  Ref<Button> m_NextButton, m_PreviousButton;
  Ref<Text> m_PageNumber;
  Ref<Transform> m_ServerListRect;
  AssetRef<Template> m_ServerEntryPrefab;
  Ref<SceneObject> m_NoServerFound;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void ChangePage(int dir);
  void RefreshList();
  void RequestPage(int page);
  void OnBackClick();
  void OnGuiMatchList(bool success, const std::string& extendedInfo, const std::vector<MatchInfoSnapshot>* matches);

 private:
  void clearRows();
  void trouble(const char* message);
  void unsubscribe();
  Ref<NetworkManager> subscribed_;
};

}  // namespace wv
