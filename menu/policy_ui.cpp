/*
 * Hands the menu dialog a callback that holds its own copy of the page address.
 */
#include "menu/policy_ui.h"

#include "menu/main_menu_pop_up.h"

namespace ape {

void PolicyUI::PrivacyPolicyBtn() {
  if (!MainMenuPopUp::instance) return;
  std::string url = privacyPolicyUrl;
  MainMenuPopUp::instance->PrivcyPolicy([url] { MainMenuPopUp::openPage("privacy policy", url); });
}

}  // namespace ape
