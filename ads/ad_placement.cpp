/*
 * Maps an event to the address of its shared static list, so callers see later edits and should
 * copy it if it may change during a walk. Values matching no case fall through to the final null.
 */
#include "ads/ad_placement.h"

namespace ape {

const std::vector<adRequest>* AdPlacement::forEvent(EventName event) {
  switch (event) {
    case EventName::OnLoading:
      return &OnLoading;
    case EventName::OnHomeButton:
      return &OnHomeButton;
    case EventName::OnNextButton:
      return &OnNextButton;
    case EventName::OnReplayButton:
      return &OnReplayButton;
    case EventName::OnGamePause:
      return &OnGamePause;
    case EventName::OnGameFail:
      return &OnGameFail;
    case EventName::OnGameComplete:
      return &OnGameComplete;
    case EventName::OnMoreGames:
      return &OnMoreGames;
    case EventName::OnExitScreen:
      return &OnExitScreen;
    case EventName::OnSettingsScreen:
      return &OnSettingsScreen;
  }
  return nullptr;
}

}  // namespace ape
