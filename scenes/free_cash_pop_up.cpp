/*
 * Builds the pop-up once as a hidden template and opens it by copying. The template carries a
 * FreeCashPanel with the amounts, a main panel and three answer panels; each panel is entered in
 * the component's Panels list, and the buttons refer to panels by object name. The amounts must be
 * set before the main panel is built, since its captions are made from them.
 */
#include "scenes/free_cash_pop_up.h"

#include <string>

#include "menu/free_cash_panel.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/icon_tile.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape {
namespace {

using kit::call;

void mainPanel(GameObject* popUp, FreeCashPanel& cash) {
  FreeCashPanel* c = &cash;
  kit::TextPanel main =
      kit::styledPanel("MainPanel", popUp, {1000, 660}, {0.5f, 0.5f}, {0, 0}, "popUp", "");
  main.panel->setActive(false);
  // The main panel enters its title as the text of its entry, where the answers enter their body,
  // because the body here is taken by the countdown.
  cash.Panels.push_back({main.panel, main.title, 0.05f});
  cash.FreeCashTimeTxt = main.body;
  // The text lies in a box of its own, so the box is what moves. At 90 above the middle it leaves
  // room for the two buttons, which span -22 to -118 and -132 to -228.
  main.body->transform().parent()->setLocalPosition({0, 90, 0});
  GameObject* collect =
      kit::button("CollectBtn", main.panel, {560, 96}, {0.5f, 0.5f}, {0, -70},
                  "Collect " + std::to_string(cash.TimerReward) + " Cash",
                  call(c, [](FreeCashPanel& p) { p.CollectTimerReward(); }), "action", "button42");
  kit::buttonIcon(collect, "cash", "gold");
  GameObject* video = kit::button("VideoBtn", main.panel, {560, 96}, {0.5f, 0.5f}, {0, -180},
                                  "Watch video: " + std::to_string(cash.videoReward) + " Cash",
                                  call(c,
                                       [](FreeCashPanel& p) {
                                         // This must match a name in answerPanels; renaming the
                                         // panel there means changing it here too.
                                         p.OpenPanel("VideoCashPanel");
                                         p.VideoRewards();
                                       }),
                                  "quiet", "button42");
  kit::buttonIcon(video, "play");
  kit::buttonIcon(
      kit::button("CloseBtn", main.panel, {90, 90}, {1, 1}, {-65, -60}, "",
                  call(c, [](FreeCashPanel& p) { p.ClosePanel("MainPanel"); }), "quiet"),
      "close");
}

// The answers: the video's reward, the timer still running, the timer's reward taken.
void answerPanels(GameObject* popUp, FreeCashPanel& cash) {
  for (const char* name :
       {"VideoCashPanel", "TimerRewardPanel_timer_running", "TimerRewardPanel_No_Timer"}) {
    kit::TextPanel sub =
        kit::styledPanel(name, popUp, {1000, 660}, {0.5f, 0.5f}, {0, 0}, "popUp", "Free Cash");
    sub.panel->setActive(false);
    // The callback keeps its own copy of the name, so each OK button closes the panel it sits on.
    std::string panelName = name;
    kit::button("OkBtn", sub.panel, {240, 90}, {0.5f, 0}, {0, 70}, "OK",
                call(&cash, [panelName](FreeCashPanel& p) { p.ClosePanel(panelName); }), "action",
                "button42");
    cash.Panels.push_back({sub.panel, sub.body, 0.03f});
  }
}

}  // namespace

void buildFreeCashPopUp(GameObject* canvas, GameObject* home, const EconomySettings& settings) {
  GameObject* popUp = kit::hidden("FreeCashPopUp", canvas);
  // Stretched over the whole canvas, so the shade covers the menu behind the panels.
  popUp->addComponent<RectTransform>().stretch();
  Theme::current().applyPanel(popUp->addComponent<Image>(), "shade");
  auto& cash = popUp->addComponent<FreeCashPanel>();
  cash.TimerReward = settings.timerReward;
  cash.TimeInSecondsToRewardAfter = settings.timerSeconds;
  cash.videoReward = settings.videoReward;
  mainPanel(popUp, cash);
  answerPanels(popUp, cash);
  // The template stays hidden, so its own component never starts.
  Ref<GameObject> templ(popUp);
  // The button's handler outlives this function, so it holds Refs and does nothing if the template
  // or the canvas has gone by the time of the press.
  Ref<GameObject> canvasRef(canvas);
  GameObject* open = kit::button(
      "FreeCashBtn", home, {300, 90}, {0, 1}, {180, -290}, "Free Cash",
      [templ, canvasRef] {
        if (!templ || !canvasRef) return;
        // One pop-up at a time.
        for (Transform* t : canvasRef->transform().children()) {
          // The template is a child of the same canvas but lacks the "(Clone)" ending, so it does
          // not count as an open pop-up. The text must follow the template's name.
          if (t->gameObject().name() == "FreeCashPopUp(Clone)") return;
        }
        GameObject* copy = instantiate(*templ, canvasRef.get());
        // The copy is made from a hidden template and has to be switched on.
        copy->setActive(true);
      },
      "menuBox");
  kit::buttonIcon(open, "cash", "gold");
}

}  // namespace ape
