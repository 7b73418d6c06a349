/*
 * Init ties a row to its network player and subscribes it to that player's changes and to the
 * session's joins and departures. Each of these leads to RefreshJoinButton, which picks the
 * control to show and, on the local row, starts the countdown to readiness. The ready flag itself
 * is set by the server, so the row asks with CmdSetReady and changes when the replicated value
 * comes back.
 */
#include "netmatch/LobbyPlayer.h"

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "profile/ProfileRecords.h"
#include "netlayer/Matchmaker.h"
#include "netmatch/AutoMatching.h"
#include "netmatch/LobbyNetworkPlayer.h"
#include "netmatch/LobbyPanel.h"
#include "netmatch/LobbyPlayerList.h"
#include "netmatch/NetworkManager.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace wv {
namespace {

void Show(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

void ShowButton(Button* b, bool on) {
  if (b) b->gameObject()->SetActive(on);
}

}  // namespace

bool LobbyPlayer::isLocal() const { return m_NetPlayer && m_NetPlayer->hasAuthority(); }

void LobbyPlayer::Init(LobbyNetworkPlayer* netPlayer) {
  m_NetPlayer = netPlayer;
  Debug::Log(std::string("Initializing lobby player - Ready ") + (netPlayer && netPlayer->ready() ? "True" : "False"));
  if (!netPlayer) return;
  manager_ = NetworkManager::s_Instance;
  netPlayer->syncVarsChanged.Subscribe(this, [this](LobbyNetworkPlayer*) { UpdateValues(); });
  if (NetworkManager* nm = manager_.get()) {
    nm->playerJoined.Subscribe(this, [this](LobbyNetworkPlayer*) { RefreshJoinButton(); });
    nm->playerLeft.Subscribe(this, [this](LobbyNetworkPlayer*) { RefreshJoinButton(); });
  }
  Show(m_ReadyLabel, false);
  Show(m_WaitingLabel, false);
  ShowButton(m_ReadyButton, true);
  // A single-player row joins no list and sends no name or car; AddClientToServer reads the
  // vehicle from the profile instead.
  if (manager_ && manager_->isSinglePlayer()) return;
  if (LobbyPlayerList::s_Instance) LobbyPlayerList::s_Instance->AddPlayer(this);
  // The warning is for a host without a matchmaker, and is worked out anew for each row added, so
  // the latest row decides it.
  if (LobbyPlayerList* list = LobbyPlayerList::s_Instance)
    Show(list->m_WarningDirectPlayServer, netPlayer->isServer() && isLocal() && !(manager_ && manager_->matchMaker()));
  if (isLocal()) {
    ShowButton(m_ReadyButton, true);
    if (PlayerDataSerializeable* p = Profile()) {
      // The profile's vehicle number starts at 1 and the command takes an index from 0, so vehicle
      // 1 is sent as 0.
      netPlayer->CmdVehicleId(p->CurrentSelectedVehicle - 1);
      netPlayer->CmdNameChanged(p->playerName.value_or(""));
    }
  } else {
    ShowButton(m_ReadyButton, false);
    Show(m_WaitingLabel, true);
  }
  UpdateValues();
}

void LobbyPlayer::UpdateValues() {
  if (!m_NetPlayer) return;
  // Until a name has arrived the row keeps the text it has.
  if (m_NameInput && !m_NetPlayer->playerName().empty()) m_NameInput->SetText(ToUpper(m_NetPlayer->playerName()));
  Debug::Log("UpdateValues----------------------------" + gameObject()->name());
  RefreshJoinButton();
}

void LobbyPlayer::RefreshJoinButton() {
  if (!m_NetPlayer) return;
  if (m_NetPlayer->ready()) {
    Show(m_ReadyLabel, true);
    ShowButton(m_ReadyButton, false);
    Show(m_WaitingLabel, false);
    return;
  }
  Show(m_ReadyLabel, false);
  if (isLocal()) {
    ShowButton(m_ReadyButton, true);
    Show(m_WaitingLabel, false);
    // isReadySet is never cleared, so further joins and changes don't start a second countdown,
    // and a departure doesn't stop the one running. If there are too few players when the 8 s end,
    // the server drops the request.
    if (!isReadySet && manager_ && manager_->hasSufficientPlayers()) {
      isReadySet = true;
      Invoke("StartPlayer", 8);
      if (AutoMatching::Instance && AutoMatching::Instance->lobbyPanel)
        AutoMatching::Instance->lobbyPanel->DisableLeaveButton();
    }
  } else {
    ShowButton(m_ReadyButton, false);
    Show(m_WaitingLabel, true);
  }
}

void LobbyPlayer::StartPlayer() {
  Debug::Log("StartPlayer..............");
  if (m_NetPlayer) m_NetPlayer->CmdSetReady();
}

void LobbyPlayer::OnReadyClicked() {
  if (m_NetPlayer) m_NetPlayer->CmdSetReady();
}

void LobbyPlayer::OnDestroy() {
  // The delayed StartPlayer and the handlers below all use this row, so they are withdrawn before
  // it goes.
  CancelInvoke();
  if (m_NetPlayer) m_NetPlayer->syncVarsChanged.Unsubscribe(this);
  if (NetworkManager* nm = manager_.get()) {
    nm->playerJoined.Unsubscribe(this);
    nm->playerLeft.Unsubscribe(this);
  }
}

}  // namespace wv
