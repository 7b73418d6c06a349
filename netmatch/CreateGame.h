#pragma once
// The create-match form: the typed name becomes the match "|DM| <name>".
#include <string>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class InputField;
class NetworkManager;

class CreateGame : public Component {
 public:
  Ref<InputField> m_MatchNameInput;
  Ref<NetworkManager> m_NetManager;

  void OnCreateClicked();
  void OnBackClicked();
};

// "|DM| <name>": the mode, then the name as typed.
std::string MatchNameFor(const std::string& typedName);

}  // namespace wv
