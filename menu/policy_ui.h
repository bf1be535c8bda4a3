#pragma once
// PolicyUI: the privacy-policy button. It opens the menu dialog's privacy-policy question,
// whose yes button opens the privacy-policy page.

#include <string>

#include "platform/core/behaviour.h"

namespace ape {

class PolicyUI : public Behaviour {
 public:
  std::string privacyPolicyUrl;  // setting of the scene (data/menu.json)

  void PrivacyPolicyBtn();
};

}  // namespace ape
