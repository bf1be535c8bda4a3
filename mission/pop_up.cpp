/*
 * Fills in whichever of the pop-up's three labels are set, leaves the missing ones alone, and
 * destroys the whole pop-up object on back.
 */
#include "mission/pop_up.h"

#include <string>

#include "platform/core/game_object.h"

namespace ape {

void PopUp::InitPopUp(std::string_view title, std::string_view msg, std::string_view btnText,
                      std::string_view /*backBtnAction*/) {
  if (title_txt) title_txt->text = std::string(title);
  if (msg_txt) msg_txt->text = std::string(msg);
  if (btn_txt) btn_txt->text = std::string(btnText);
}

void PopUp::BackBtn() {
  destroy(&gameObject());
}

}  // namespace ape
