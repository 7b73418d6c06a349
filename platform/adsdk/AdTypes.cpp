#include "adsdk/AdTypes.h"

namespace wv {

std::string AdError::ToString() const {
  std::string s = "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
  // Causes are a short chain; depth is bounded by how they were built.
  if (cause) s += ", Cause: { " + cause->ToString() + " }";
  return s;
}

std::string ResponseInfo::ToString() const {
  return "{ Response ID: " + (responseId.empty() ? std::string("null") : responseId) +
         ", Adapter: " + (adapter.empty() ? std::string("null") : adapter) + " }";
}

const char* ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      return "Failed";
    case ShowResult::Skipped:
      return "Skipped";
    case ShowResult::Finished:
      return "Finished";
  }
  return "Failed";
}

}  // namespace wv
