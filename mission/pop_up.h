#pragma once
// PopUp: a message pop-up with a title, a message and a button caption; its back button
// removes it.

#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

class PopUp : public Behaviour {
 public:
  Ref<Text> title_txt;
  Ref<Text> msg_txt;
  Ref<Text> btn_txt;

  // `backBtnAction` is accepted and not used.
  void InitPopUp(std::string_view title, std::string_view msg, std::string_view btnText,
                 std::string_view backBtnAction);
  void BackBtn();
};

}  // namespace ape
