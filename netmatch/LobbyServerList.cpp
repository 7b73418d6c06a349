/*
 * Keeps a paged list of matches in step with the matchmaker. Update watches a timer and calls
 * RequestPage, whose answer comes back through OnGuiMatchList and becomes rows and button states.
 * m_NewPage carries the requested page from the request to its answer; m_CurrentPage settles on it
 * only if that page has matches. Between enable and disable, connection events lead to trouble(),
 * which returns to the default panel and disconnects.
 */
#include "netmatch/LobbyServerList.h"

#include <algorithm>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "core/Time.h"
#include "menus/MainMenuManager.h"
#include "netlayer/Matchmaker.h"
#include "netmatch/LobbyServerEntry.h"
#include "netmatch/NetworkManager.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace wv {
namespace {

void Interactable(Button* b, bool on) {
  if (b) b->interactable = on;
}

}  // namespace

void LobbyServerList::OnEnable() {
  m_CurrentPage = m_PreviousPage = 0;
  clearRows();
  if (m_NoServerFound) m_NoServerFound->SetActive(false);
  // Makes the timer due now, so the next Update asks for page 0 without waiting out the interval.
  m_NextRefreshTime = Time::time();
  // Subscribe appends without looking for duplicates, so old handlers must go first or one event
  // would call trouble() twice.
  unsubscribe();
  if (NetworkManager* nm = NetworkManager::s_Instance) {
    subscribed_ = nm;
    nm->clientDisconnected.Subscribe(this, [this](NetConnection*) { trouble("Disconnected from server"); });
    nm->clientError.Subscribe(this, [this](NetConnection*, int) { trouble("A connection error occurred"); });
    nm->serverError.Subscribe(this, [this](NetConnection*, int) { trouble("A connection error occurred"); });
    nm->matchDropped.Subscribe(this, [this] { trouble("Disconnected from server"); });
  }
}

void LobbyServerList::unsubscribe() {
  // Uses the manager that was subscribed to, since s_Instance may name another one by now.
  if (NetworkManager* nm = subscribed_.get()) {
    nm->clientDisconnected.Unsubscribe(this);
    nm->clientError.Unsubscribe(this);
    nm->serverError.Unsubscribe(this);
    nm->matchDropped.Unsubscribe(this);
  }
  subscribed_ = nullptr;
}

void LobbyServerList::OnDisable() { unsubscribe(); }
void LobbyServerList::OnDestroy() { unsubscribe(); }

void LobbyServerList::trouble(const char* message) {
  if (MainMenuManager* m = MainMenuManager::Instance) {
    m->ShowDefaultPanel();
    m->ShowInfoPopup(message, [] {});
  }
  if (NetworkManager* nm = NetworkManager::s_Instance) nm->Disconnect();
}

void LobbyServerList::Update() {
  if (Time::time() < m_NextRefreshTime) return;
  RequestPage(m_CurrentPage);
  m_NextRefreshTime = Time::time() + m_ListAutoRefreshTime;
}

// Going back from page 0 stays there: max(0, 0 - 1) is 0. While the "no server" notice is up,
// either direction asks for page 0 again.
void LobbyServerList::ChangePage(int dir) {
  m_NewPage = std::max(0, m_CurrentPage + dir);
  bool nothingListed = m_NoServerFound && m_NoServerFound->activeSelf();
  RequestPage(nothingListed ? 0 : m_NewPage);
}

// Sends nothing itself; several calls within a frame lead to one request in the next Update.
void LobbyServerList::RefreshList() { m_NextRefreshTime = Time::time(); }

void LobbyServerList::RequestPage(int page) {
  NetworkManager* nm = NetworkManager::s_Instance;
  Matchmaker* mm = nm ? nm->matchMaker() : nullptr;
  if (!mm) return;
  // Both buttons stay off while the answer is pending, so a click cannot overwrite m_NewPage
  // before OnGuiMatchList reads it.
  Interactable(m_NextButton, false);
  Interactable(m_PreviousButton, false);
  Debug::Log("Requesting match list");
  m_NewPage = page;
  // The answer can arrive after this component is gone, so the callback tests the reference before
  // using it.
  Ref<LobbyServerList> self(this);
  mm->ListMatches(page, m_PageSize, "", false, 0, 0,
                  [self](bool ok, const std::string& info, const std::vector<MatchInfoSnapshot>* matches) {
                    if (self) self->OnGuiMatchList(ok, info, matches);
                  });
}

void LobbyServerList::clearRows() {
  if (!m_ServerListRect) return;
  // Walks a copy of the child list, so changes made to it by Destroy cannot upset the loop.
  for (Transform* row : std::vector<Transform*>(m_ServerListRect->children())) Destroy(row->gameObject());
}

void LobbyServerList::OnGuiMatchList(bool /*success*/, const std::string& /*extendedInfo*/,
                                     const std::vector<MatchInfoSnapshot>* matches) {
  if (!matches) return;
  Interactable(m_NextButton, true);
  Interactable(m_PreviousButton, true);
  m_PreviousPage = m_CurrentPage;
  // Provisional: if page 2 is asked for from page 1 and comes back empty, this becomes 2 and is
  // then set back to 1.
  m_CurrentPage = m_NewPage;
  if (matches->empty()) {
    // An empty page keeps the one shown; with nothing on the first page there is nothing at all.
    m_CurrentPage = m_PreviousPage;
    if (m_NewPage == 0) {
      if (m_NoServerFound) m_NoServerFound->SetActive(true);
      clearRows();
      Interactable(m_NextButton, false);
      Interactable(m_PreviousButton, false);
      if (m_PageNumber) m_PageNumber->gameObject()->SetActive(false);
    }
    return;
  }
  Interactable(m_PreviousButton, m_NewPage > 0);
  // A full page is taken as a sign of more. With m_PageSize 6, six matches enable Next and four do
  // not; if there were exactly six in all, Next finds an empty page and the shown one stays.
  Interactable(m_NextButton, static_cast<int>(matches->size()) == m_PageSize);
  if (m_NoServerFound) m_NoServerFound->SetActive(false);
  if (m_PageNumber) {
    m_PageNumber->gameObject()->SetActive(true);
    m_PageNumber->SetText(Str(m_NewPage + 1));
  }
  clearRows();
  if (!m_ServerEntryPrefab || !m_ServerListRect) return;
  for (size_t i = 0; i < matches->size(); ++i) {
    SceneObject* row = SceneObject::Instantiate(*m_ServerEntryPrefab, m_ServerListRect.get());
    if (auto* entry = row ? row->GetComponent<LobbyServerEntry>() : nullptr)
      entry->Populate((*matches)[i], i % 2 == 0 ? s_OddServerColor : s_EvenServerColor);
  }
}

void LobbyServerList::OnBackClick() {
  if (NetworkManager* nm = NetworkManager::s_Instance) nm->Disconnect();
  if (MainMenuManager* m = MainMenuManager::Instance) m->ShowDefaultPanel();
}

}  // namespace wv
