#pragma once
// One row of the match browser: mode and server text from the match name,
// "current/maximum" slots, and a join button usable while the match has room.
#include <cstdint>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "math/Color.h"
#include "netlayer/MatchTypes.h"

namespace wv {

class Text;
class Button;

class LobbyServerEntry : public Component {
 public:
  Ref<Text> m_ServerInfoText, m_ModeText, m_SlotInfo;
  Ref<Button> m_JoinButton;

  void Populate(const MatchInfoSnapshot& match, const Color& color);
  void JoinMatch(uint64_t networkId);

  uint64_t networkId() const { return networkId_; }

 private:
  uint64_t networkId_ = 0;
};

// The mode and server texts of a match name "|MODE| server name": the pieces
// between '|' that are not empty; the server text loses its spaces. Names
// with fewer pieces (a quick match names its match "") get default texts.
void SplitMatchName(const std::string& name, std::string& mode, std::string& server);

}  // namespace wv
