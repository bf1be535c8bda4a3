#include "scenes/main_menu_scene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "menu/level_selection.h"
#include "menu/main_menu_pop_up.h"
#include "menu/policy_ui.h"
#include "menu/purchasing_pop_up.h"
#include "menu/quit_ui_controller.h"
#include "menu/rate_us_popup.h"
#include "menu/store.h"
#include "menu/ui_controller.h"
#include "menu/vehicle_selection.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/position_tween.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/content.h"
#include "scenes/driving_hud.h"
#include "scenes/economy_panels.h"
#include "scenes/level_data.h"
#include "scenes/menu_palette.h"
#include "scenes/menu_texts.h"
#include "scenes/scene_kit.h"
#include "scenes/showroom.h"
#include "scenes/vehicle_model_data.h"
#include "shell/constants.h"
#include "shell/loading.h"
#include "shell/pref_keys.h"
#include "shell/sound_controller.h"

namespace ape {
namespace {

using kit::call;
using kit::hudButton;
using kit::label;
using kit::uiElement;
using namespace menu_palette;

const Color kOverlay{0.05f, 0.06f, 0.09f, 0.9f};

// The house banner runs along the bottom edge from a little after start-up for the rest of
// the run; the screens' bottom rows sit above its strip.
float bannerLift() {
  return hudBannerAtTop() ? 0.0f : kHudBannerClearance;
}

// A box with a caption on its left and a value on its right ("Cash  1200").
Text& counter(GameObject* canvas, const std::string& name, const std::string& caption, float x) {
  GameObject* box = uiElement(name + "Box", canvas, {440, 90}, {1, 1}, {x, -70}, kPanel);
  GameObject* c = uiElement(name + "Caption", box, {170, 90}, {0, 0.5f}, {95, 0}, Color::clear());
  label(c, caption, 40).color = kGold;
  GameObject* v = uiElement(name, box, {250, 90}, {1, 0.5f}, {-135, 0}, Color::clear());
  return label(v, "0", 44);
}

// A screen's title; over the showroom's bright walls it gets a dark backing to stay readable.
GameObject* heading(GameObject* parent, const std::string& text, float y, int size = 72,
                    bool backed = false) {
  if (backed)
    uiElement("HeadingBack", parent, {780, 104}, {0.5f, 1}, {0, y}, Color{0, 0, 0, 0.45f});
  GameObject* box = uiElement("Heading", parent, {1400, 110}, {0.5f, 1}, {0, y}, Color::clear());
  label(box, text, size).color = kGold;
  return box;
}

struct Built {
  MainMenuScene scene;
  GameObject* canvas = nullptr;
  GameObject* home = nullptr;  // the title, the mode panel and the bottom bar
  MenuTexts texts;
  std::vector<VehicleData> vehicles;
  Showroom room;
};

void buildModePanel(Built& b) {
  UIController* menu = b.scene.menu;
  GameObject* home = GameObject::create("Home", b.canvas);
  home->addComponent<RectTransform>().stretch();
  b.home = home;
  GameObject* titleBox = uiElement("Title", home, {700, 140}, {0, 1}, {380, -80}, Color::clear());
  label(titleBox, b.texts.title, 96).color = kGold;
  GameObject* panel =
      uiElement("ModePanel", home, {720, 620}, {1, 0.5f}, {-420, bannerLift() * 0.5f + 5}, kPanel);
  heading(panel, b.texts.modeTitle, -80, 60);
  Ref<GameObject> self(home);
  for (int m = 1; m <= 3; ++m) {
    // The mode is chosen, then the scene's wiring hides this panel under level selection.
    hudButton("Mode" + std::to_string(m), panel, {560, 116}, {0.5f, 1},
              {0, -130.0f - 140.0f * static_cast<float>(m)},
              b.texts.modes[static_cast<std::size_t>(m - 1)],
              call(menu,
                   [m, self](UIController& c) {
                     c.PressedMissionMode(m);
                     if (self) self->setActive(false);
                   }),
              kButton, 52);
  }
  b.scene.modePanel = home;
}

// What the level grid tells of each of the thirty levels (mode by mode): whether it is a
// kidnapping level and its title, from the level files. menu.json may list more kidnapping
// levels; a level it does not list still counts when its file says so.
struct LevelFact {
  bool kidnapping = false;
  std::string title;
};
using LevelFacts = std::vector<LevelFact>;

std::shared_ptr<const LevelFacts> levelFacts(const MenuTexts& texts) {
  auto facts = std::make_shared<LevelFacts>(30);
  LevelSet set = loadLevels(Content::file("levels"));
  for (const DataFileError& e : set.faults)
    Log::warn(e.text());
  for (const LevelData& l : set.levels) {
    if (l.mode < 1 || l.mode > 3 || l.level < 1 || l.level > 10) continue;
    LevelFact& f = (*facts)[static_cast<std::size_t>((l.mode - 1) * 10 + l.level - 1)];
    f.kidnapping = l.kidnapping;
    f.title = l.title;
  }
  for (std::size_t m = 0; m < texts.kidnappingLevels.size() && m < 3; ++m) {
    for (int n : texts.kidnappingLevels[m]) {
      if (n >= 1 && n <= 10) (*facts)[m * 10 + static_cast<std::size_t>(n - 1)].kidnapping = true;
    }
  }
  return facts;
}

void buildLevelPanel(Built& b) {
  UIController* menu = b.scene.menu;
  GameObject* panel = kit::hidden("LevelSelection", b.canvas);
  panel->addComponent<RectTransform>().stretch();
  panel->addComponent<Image>().color = kOverlay;
  auto& levels = panel->addComponent<LevelSelection>();
  heading(panel, b.texts.levelTitle, -180, 72, true);

  GameObject* grid =
      uiElement("Levels", panel, {1000, 500}, {0.5f, 0.5f}, {440, 40}, Color::clear());
  levels.LevelUIPanel = grid;
  levels.LevelImgList = {Color{0.95f, 0.62f, 0.12f, 1}, Color{0.3f, 0.7f, 0.35f, 1},
                         Color{0.25f, 0.55f, 0.9f, 1}};
  Ref<LevelSelection> sel(&levels);
  std::shared_ptr<const LevelFacts> facts = levelFacts(b.texts);
  kit::TextPanel description = kit::textPanel("Description", panel, {640, 540}, {0.5f, 0.5f},
                                              {-600, 60}, kPanel, "Level : 1");
  GameObject* nameBox =
      uiElement("LevelName", description.panel, {600, 50}, {0.5f, 1}, {0, -115}, Color::clear());
  Ref<Text> levelName = &label(nameBox, "", 36);
  levelName->color = kGold;
  for (int n = 1; n <= 10; ++n) {
    int col = (n - 1) % 5;
    int row = (n - 1) / 5;
    Vec2 at{(static_cast<float>(col) - 2) * 200, row == 0 ? 115.0f : -115.0f};
    GameObject* button = hudButton(
        "Level" + std::to_string(n), grid, {180, 200}, {0.5f, 0.5f}, at, std::to_string(n),
        [sel, n, facts, levelName] {
          if (!sel) return;
          int m = std::clamp(UIController::SelectedMissionMode, 1, 3);
          const LevelFact& fact = facts->at(static_cast<std::size_t>(m - 1) * 10 + n - 1);
          sel->isKidnappingLevel(fact.kidnapping);
          sel->LevelsClick(n);
          if (levelName) levelName->text = fact.title;
        },
        kDim, 80);
    // A locked level still answers a press: its description shows and play stays unusable.
    GameObject* starsBox =
        uiElement("Stars", button, {200, 50}, {0.5f, 0}, {0, 34}, Color::clear());
    std::vector<Ref<Image>> stars;
    for (int k = 0; k < LevelSelection::kMaxStars; ++k) {
      GameObject* star = uiElement("Star" + std::to_string(k + 1), starsBox, {26, 26}, {0.5f, 0.5f},
                                   {static_cast<float>(k - 1) * 48, 0}, kGold);
      star->transform().setLocalEulerAngles({0, 0, 45});
      stars.push_back(star->getComponent<Image>());
    }
    GameObject* lock =
        uiElement("Lock", button, {170, 56}, {0.5f, 1}, {0, -34}, Color{0, 0, 0, 0.7f});
    label(lock, "LOCKED", 30);
    levels.levelList.push_back(button);
    levels.levelLockList.push_back(lock);
    levels.levelStarsList.push_back(std::move(stars));
  }

  description.panel->setActive(false);
  levels.DiscriptionPanel = description.panel;
  levels.levelNumber = description.title;
  GameObject* other = uiElement("TextBundle2", &description.body->gameObject(), {560, 300},
                                {0.5f, 0.5f}, {0, 0}, Color::clear());
  label(other, b.texts.levelDescription, 36);
  GameObject* kidnap = uiElement("TextBundle1", &description.body->gameObject(), {560, 300},
                                 {0.5f, 0.5f}, {0, 0}, Color::clear());
  label(kidnap, b.texts.kidnappingDescription, 36);
  kidnap->setActive(false);
  levels.textBundle1 = kidnap;
  levels.textBundle2 = other;

  GameObject* play = hudButton(
      "Play", panel, {360, 120}, {1, 0}, {-240, 110 + bannerLift()}, "Play", [] {}, kButton, 56);
  play->setActive(false);
  levels.playBtn = play;
  play->getComponent<Button>()->onClick.addListener(
      call(&levels, [](LevelSelection& s) { s.PlayBtnClicked(); }));
  play->getComponent<Button>()->onRefused.addListener(
      call(&levels, [](LevelSelection& s) { s.PlayRefused(); }));
  GameObject* reason =
      uiElement("LockedReason", description.panel, {600, 60}, {0.5f, 0}, {0, 50}, Color::clear());
  levels.lockedReason = &reason->addComponent<Text>();
  levels.lockedReason->fontSize = 32;
  levels.lockedReason->color = kGold;
  reason->setActive(false);
  b.scene.levelPanel = panel;
  b.scene.levelSelection = &levels;

  Ref<GameObject> self(panel), modes(b.scene.modePanel);
  hudButton("Back", panel, {300, 110}, {0, 0}, {200, 110 + bannerLift()}, "Back",
            call(&levels,
                 [self, modes](LevelSelection& s) {
                   s.BackBtnClicked();
                   if (self) self->setActive(false);
                   if (modes) modes->setActive(true);
                 }),
            kQuiet, 48);
  menu->levelSelectionUi = panel;
  menu->levelSelection = &levels;
}

GameObject* statsCard(GameObject* parent, const VehicleData& v, int index, int price) {
  GameObject* card =
      uiElement("Stats" + std::to_string(index), parent, {560, 520}, {1, 0.5f}, {-330, 30}, kPanel);
  GameObject* name = uiElement("Name", card, {520, 90}, {0.5f, 1}, {0, -60}, Color::clear());
  label(name, v.name, 52).color = kGold;
  GameObject* priceBox = uiElement("Price", card, {520, 70}, {0.5f, 1}, {0, -130}, Color::clear());
  label(priceBox, "Price " + std::to_string(price), 40);
  struct Stat {
    const char* caption;
    float value, max;
  };
  const Stat stats[] = {{"Top speed", v.limitForwardSpeed, 260},
                        {"Power", v.carPower, 200},
                        {"Grip", v.stiffness, 3},
                        {"Weight", v.mass, 3000}};
  float y = -210;
  for (const Stat& s : stats) {
    GameObject* row = uiElement(s.caption, card, {500, 60}, {0.5f, 1}, {0, y}, Color::clear());
    GameObject* cap = uiElement("Caption", row, {200, 60}, {0, 0.5f}, {100, 0}, Color::clear());
    label(cap, s.caption, 32).alignment = Text::Align::Left;
    GameObject* barBack =
        uiElement("Bar", row, {280, 26}, {1, 0.5f}, {-140, 0}, Color{1, 1, 1, 0.15f});
    GameObject* fill = uiElement("Fill", barBack, {280, 26}, {0.5f, 0.5f}, {0, 0}, kGold);
    auto* image = fill->getComponent<Image>();
    image->fillMethod = Image::FillMethod::Horizontal;
    image->setFillAmount(s.value / s.max);
    y -= 70;
  }
  return card;
}

// The sticker choice of a truck, at the foot of its card: each press shows the next design
// on the turntable's model and saves it; the level's truck wears the saved one.
void stickerChoice(GameObject* card, const VehicleData& v, int index, GameObject* model) {
  const VehicleModelData* data = shippedVehicleModels().find(v.name);
  Transform* surface = model->transform().find("Body/Stickers");
  MeshRenderer* stickers =
      surface != nullptr ? surface->gameObject().getComponent<MeshRenderer>() : nullptr;
  if (data == nullptr || data->stickerDesigns.size() < 2 || stickers == nullptr) return;
  auto designs = std::make_shared<std::vector<MaterialRef>>();
  for (std::size_t k = 0; k < data->stickerDesigns.size(); ++k) {
    auto m = std::make_shared<Material>();
    m->name = v.name + " sticker " + std::to_string(k);
    m->color = data->stickerDesigns[k];
    designs->push_back(m);
  }
  Ref<MeshRenderer> renderer(stickers);
  GameObject* button = hudButton(
      "Sticker", card, {320, 60}, {0.5f, 0}, {0, 45}, "", [] {}, kQuiet, 34);
  Ref<Text> caption = button->getComponentInChildren<Text>(true);
  auto show = [designs, renderer, caption, index](int design) {
    int n = static_cast<int>(designs->size());
    design = ((design % n) + n) % n;  // a saved value out of range shows the first designs again
    if (renderer) renderer->material = (*designs)[static_cast<std::size_t>(design)];
    if (caption)
      caption->text = "Sticker " + std::to_string(design + 1) + " of " + std::to_string(n);
    return design;
  };
  show(Prefs::current().getInt(PrefKeys::stickerDesign(index), 0));
  button->getComponent<Button>()->onClick.addListener([show, index] {
    Prefs& prefs = Prefs::current();
    int next = show(prefs.getInt(PrefKeys::stickerDesign(index), 0) + 1);
    prefs.setInt(PrefKeys::stickerDesign(index), next);
  });
}

void buildVehiclePanel(Built& b) {
  GameObject* garageObject = GameObject::create("Garage", b.canvas);
  auto& garage = garageObject->addComponent<VehicleSelection>();
  GameObject* panel = kit::hidden("VehicleSelection", b.canvas);
  panel->addComponent<RectTransform>().stretch();
  garage.vehicleSelection_UI = panel;
  garage.mainCam = b.room.mainCamera;
  for (GameObject* m : b.room.models)
    garage.vehicleList.push_back(m);
  heading(panel, b.texts.vehicleTitle, -180, 72, true);

  for (std::size_t i = 0; i < b.vehicles.size(); ++i) {
    GameObject* card =
        statsCard(panel, b.vehicles[i], static_cast<int>(i), garage.priceOf(static_cast<int>(i)));
    garage.StatsList.push_back(card);
    if (i < b.room.models.size())
      stickerChoice(card, b.vehicles[i], static_cast<int>(i), b.room.models[i]);
  }
  hudButton("Left", panel, {140, 180}, {0, 0.5f}, {110, 40}, "<",
            call(&garage, [](VehicleSelection& g) { g.ArrowBtnClicked("Left"); }), kQuiet, 90);
  // The arrows flank the turntable: ">" sits beside the card, on every aspect ratio.
  hudButton("Right", panel, {140, 180}, {1, 0.5f}, {-690, 40}, ">",
            call(&garage, [](VehicleSelection& g) { g.ArrowBtnClicked("Right"); }), kQuiet, 90);
  GameObject* centerLock =
      uiElement("CenterLock", panel, {320, 80}, {0.5f, 0.5f}, {-320, 255}, Color{0, 0, 0, 0.7f});
  label(centerLock, "LOCKED", 52);
  garage.vehicle_CenterLock = centerLock;

  // The lock sits above the turntable and the price with its buy button above the back
  // button, so that neither covers the vehicle on show.
  GameObject* priceBox =
      uiElement("PriceBox", panel, {260, 90}, {0, 0}, {190, 230 + bannerLift()}, kPanel);
  garage.vehicleBuy_txt = &label(priceBox, "0", 48);
  garage.priceBox = priceBox;
  garage.vehicleBuy_txt->color = kGold;
  garage.buyBtn =
      hudButton("Buy", panel, {260, 90}, {0, 0}, {470, 230 + bannerLift()}, "Buy",
                call(&garage, [](VehicleSelection& g) { g.vehicleBuyBtnClicked(); }), kButton, 52);
  garage.continueBtn =
      hudButton("Continue", panel, {380, 120}, {1, 0}, {-240, 110 + bannerLift()}, "Continue",
                call(&garage, [](VehicleSelection& g) { g.ContinueBtnClicked(); }), kButton, 52);
  garage.continueBtn->getComponent<Button>()->onRefused.addListener(
      call(&garage, [](VehicleSelection& g) { g.ContinueRefused(); }));
  Ref<GameObject> modes(b.scene.modePanel);
  hudButton("Back", panel, {300, 110}, {0, 0}, {200, 110 + bannerLift()}, "Back",
            call(&garage,
                 [modes](VehicleSelection& g) {
                   g.BackBtnClicked();
                   if (modes) modes->setActive(true);
                 }),
            kQuiet, 48);

  GameObject* strip =
      uiElement("CarsPanel", panel, {1000, 130}, {0.5f, 0}, {-60, 90 + bannerLift()}, kPanel);
  garage.carsPanel = strip;
  for (std::size_t i = 0; i < b.vehicles.size(); ++i) {
    int index = static_cast<int>(i);
    float x = (static_cast<float>(i) - (static_cast<float>(b.vehicles.size()) - 1) / 2) * 190;
    GameObject* chip = hudButton(
        "Car" + std::to_string(i), strip, {170, 100}, {0.5f, 0.5f}, {x, 0}, std::to_string(i + 1),
        call(&garage, [index](VehicleSelection& g) { g.DirectVehicleShow(index); }),
        b.vehicles[i].bodyColor, 44);
    // The number sits in the upper part of the chip, the lock mark in a strip under it.
    if (Transform* number = chip->transform().find("Label")) number->setLocalPosition({0, 14, 0});
    GameObject* lock = uiElement("Lock", chip, {150, 28}, {0.5f, 0}, {0, 16}, Color{0, 0, 0, 0.7f});
    label(lock, "LOCKED", 22);
    garage.vehicle_LowerLockList.push_back(lock);
  }

  GameObject* msg = kit::hidden("MsgPopUp", panel);
  msg->addComponent<RectTransform>(Vec2{800, 400});
  msg->addComponent<Image>().color = kPopUp;
  label(msg, "", 40);
  hudButton("Close", msg, {240, 90}, {0.5f, 0}, {0, 70}, "Close",
            call(&garage, [](VehicleSelection& g) { g.BackBtnPopUp(); }), kQuiet, 40);
  garage.MsgPopUp = msg;

  // The purchase confirmation, with a store of its own that only hides when closed.
  GameObject* dialog = kit::hidden("PurchasingPopUp", b.canvas);
  dialog->addComponent<RectTransform>().stretch();
  dialog->addComponent<Image>().color = Color{0, 0, 0, 0.6f};
  auto& purchase = dialog->addComponent<PurchasingPopUp>();
  kit::TextPanel box =
      kit::textPanel("Box", dialog, {900, 520}, {0.5f, 0.5f}, {0, 0}, kPopUp, "Confirmation");
  purchase.title = box.title;
  purchase.msg = box.body;
  purchase.yesBtn =
      hudButton("Yes", box.panel, {240, 100}, {0.5f, 0}, {-150, 80}, "Yes",
                call(&purchase, [](PurchasingPopUp& p) { p.YesBtnClicked(); }), kButton, 48);
  purchase.noBtn =
      hudButton("No", box.panel, {240, 100}, {0.5f, 0}, {150, 80}, "No",
                call(&purchase, [](PurchasingPopUp& p) { p.NoBtnClicked(); }), kQuiet, 48);
  purchase.backBtn =
      hudButton("Back", box.panel, {240, 100}, {0.5f, 0}, {-150, 80}, "Back",
                call(&purchase, [](PurchasingPopUp& p) { p.BackBtnClicked(); }), kQuiet, 48);
  hudButton("Store", box.panel, {220, 80}, {1, 1}, {-140, -60}, "Store",
            call(&purchase, [](PurchasingPopUp& p) { p.StoreBtnClicked(); }), kQuiet, 40);
  garage.purchasingPopUp = dialog;
  b.scene.vehiclePanel = panel;
  b.scene.vehicleSelection = &garage;
}

// The store pop-up: a panel that slides in, with two ways to close it.
GameObject* storePopUp(Built& b, const std::string& name, bool destroyOnBack) {
  GameObject* store = kit::hidden(name, b.canvas);
  store->addComponent<RectTransform>(Vec2{1100, 640});
  store->addComponent<Image>().color = kPopUp;
  auto& s = store->addComponent<Store>();
  auto& tween = store->addComponent<PositionTween>();
  tween.from = {0, -1100, 0};
  tween.to = {0, 0, 0};
  tween.duration = 0.35f;
  s.tweenPos = &tween;
  heading(store, "Store", -60, 64);
  GameObject* body = uiElement("Body", store, {1000, 300}, {0.5f, 0.5f}, {0, 20}, Color::clear());
  label(body, b.texts.storeText, 40);
  hudButton("Back", store, {280, 100}, {0.5f, 0}, {0, 80}, "Back",
            call(&s,
                 [destroyOnBack](Store& st) {
                   if (destroyOnBack) {
                     st.BackBtnClicked();
                   } else {
                     st.Back_BtnClicked();
                   }
                 }),
            kQuiet, 48);
  return store;
}

void buildDialogs(Built& b) {
  UIController* menu = b.scene.menu;
  // The yes/no dialog.
  GameObject* holder = GameObject::create("MainMenuPopUp", b.canvas);
  holder->addComponent<RectTransform>().stretch();
  auto& dialog = holder->addComponent<MainMenuPopUp>();
  GameObject* panel = uiElement("Dialog", holder, {0, 0}, {0, 0}, {0, 0}, Color{0, 0, 0, 0.6f});
  panel->getComponent<RectTransform>()->stretch();
  panel->setActive(false);  // hidden until a dialog is asked for, also on the first frame
  kit::TextPanel box =
      kit::textPanel("Box", panel, {1000, 520}, {0.5f, 0.5f}, {0, 0}, kPopUp, "", "");
  dialog.headingText = box.title;
  dialog.instructionText = box.body;
  dialog.positiveButton =
      hudButton(
          "Yes", box.panel, {260, 100}, {0.5f, 0}, {-170, 80}, "Yes", [] {}, kButton, 48)
          ->getComponent<Button>();
  dialog.negativeButton =
      hudButton(
          "No", box.panel, {260, 100}, {0.5f, 0}, {170, 80}, "No", [] {}, kQuiet, 48)
          ->getComponent<Button>();
  dialog.positiveButton->onClick.removeAllListeners();
  dialog.negativeButton->onClick.removeAllListeners();
  dialog.Dialog = panel;
  dialog.privacyPolicyUrl = b.texts.privacyPolicy;
  dialog.moreGamesUrl = b.texts.publisherPage;
  dialog.appStoreUrl =
      b.texts.appDetails.empty() ? "" : b.texts.appDetails + Device::appIdentifier();
  b.scene.dialog = &dialog;

  // More games.
  GameObject* more = kit::hidden("MoreGames", b.canvas);
  more->addComponent<RectTransform>(Vec2{1000, 520});
  more->addComponent<Image>().color = kPopUp;
  heading(more, "More Games", -60, 64);
  GameObject* moreBody = uiElement("Body", more, {900, 200}, {0.5f, 0.5f}, {0, 20}, Color::clear());
  label(moreBody, b.texts.moreGamesText, 40);
  hudButton("Visit", more, {300, 100}, {0.5f, 0}, {-170, 80}, "Visit",
            call(&dialog, [](MainMenuPopUp& d) { d.MoreGames(); }), kButton, 48);
  hudButton("Close", more, {300, 100}, {0.5f, 0}, {170, 80}, "Close",
            call(menu, [](UIController& c) { c.closemoregames(); }), kQuiet, 48);
  menu->moreGames = more;

  // Quit confirmation.
  GameObject* quit = kit::hidden("QuitPanel", b.canvas);
  quit->addComponent<RectTransform>().stretch();
  quit->addComponent<Image>().color = Color{0, 0, 0, 0.6f};
  auto& quitter = quit->addComponent<QuitUIController>();
  kit::TextPanel quitBox = kit::textPanel("Box", quit, {900, 460}, {0.5f, 0.5f}, {0, 0}, kPopUp,
                                          "Exit", "Do you want to quit the game?");
  hudButton("Yes", quitBox.panel, {240, 100}, {0.5f, 0}, {-150, 80}, "Yes",
            call(&quitter, [](QuitUIController& q) { q.YesPressed(); }), kButton, 48);
  menu->quitPanel = quit;
  Ref<GameObject> quitRef(quit);
  hudButton("No", quitBox.panel, {240, 100}, {0.5f, 0}, {150, 80}, "No",
            call(&quitter,
                 [quitRef](QuitUIController& q) {
                   q.NoPressed();
                   if (quitRef) quitRef->setActive(false);
                 }),
            kQuiet, 48);

  // The bottom bar.
  struct Entry {
    const char* name;
    std::function<void()> action;
  };
  PolicyUI& policy = GameObject::create("Policy", b.canvas)->addComponent<PolicyUI>();
  policy.privacyPolicyUrl = b.texts.privacyPolicy;
  // Settings opens the options panel (music, sound, steering), built with the economy's
  // panels after this bar, so it is looked up when pressed.
  Ref<GameObject> canvasRef(b.canvas), quitPanel(quit), moreRef(more);
  std::vector<Entry> entries = {
      {"Settings", call(menu,
                        [canvasRef](UIController& c) {
                          c.SettingBtnClicked();
                          if (!canvasRef) return;
                          if (Transform* options = canvasRef->transform().find("OptionsPanel"))
                            options->gameObject().setActive(true);
                        })},
      {"Store", call(menu, [](UIController& c) { c.StoreBtnClicked(); })},
      {"Rate Us", call(menu, [](UIController& c) { c.Rateus(); })},
      {"More Games", call(menu, [](UIController& c) { c.MoreGameBtnClicked(); })},
      {"Privacy", call(&policy, [](PolicyUI& p) { p.PrivacyPolicyBtn(); })},
      {"Exit", call(menu,
                    [quitPanel](UIController& c) {
                      c.ExitBtnClicked();
                      if (quitPanel) quitPanel->setActive(true);
                    })},
  };
  GameObject* bar =
      uiElement("BottomBar", b.home, {1640, 110}, {0, 0}, {850, 75 + bannerLift()}, Color::clear());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    hudButton(entries[i].name, bar, {250, 96}, {0, 0.5f},
              {135.0f + 272.0f * static_cast<float>(i), 0}, entries[i].name, entries[i].action,
              kPanel, 38);
  }
}

void buildLoadingPanel(Built& b) {
  GameObject* panel = kit::hidden("LoadingPanel", b.canvas);
  panel->addComponent<RectTransform>().stretch();
  panel->addComponent<Image>().color = Color{0.04f, 0.05f, 0.08f, 1};
  auto& loading = panel->addComponent<Loading>();
  heading(panel, b.texts.title, -200, 110);
  GameObject* levelBox =
      uiElement("LevelNo", panel, {800, 100}, {0.5f, 0.5f}, {0, 60}, Color::clear());
  loading.levelNo = &label(levelBox, "level # 1", 64);
  GameObject* barPanel = uiElement("ProgressBarPanel", panel, {1100, 60}, {0.5f, 0.5f}, {0, -80},
                                   Color{1, 1, 1, 0.15f});
  GameObject* fill = uiElement("ProgressBar", barPanel, {1100, 60}, {0.5f, 0.5f}, {0, 0}, kGold);
  Image* bar = fill->getComponent<Image>();
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->setFillAmount(0.0f);
  loading.ProgressBarSlider = bar;
  loading.ProgressBarPanel = barPanel;
  GameObject* caption =
      uiElement("Caption", panel, {800, 80}, {0.5f, 0.5f}, {0, -180}, Color::clear());
  label(caption, "Loading...", 44);
  GameObject* cont =
      hudButton("Continue", panel, {360, 110}, {1, 0}, {-240, 110 + bannerLift()}, "Continue",
                call(&loading, [](Loading& l) { l.ContinueBtnClicked(); }), kButton, 48);
  cont->setActive(false);
  loading.continueBtn = cont;
  b.scene.loading = &loading;
  b.scene.loadingPanel = panel;
  b.scene.vehicleSelection->loadingPanel = panel;
}

// The rate-us prompt, with its own canvas so that it can outlive the menu scene.
RateUS_Popup& buildRatePrompt(const MenuTexts& texts) {
  GameObject* root = GameObject::create("RateUsPopup");
  root->addComponent<Canvas>().sortingOrder = 5;
  auto& prompt = root->addComponent<RateUS_Popup>();
  prompt.appDetailsAddress = texts.appDetails;
  auto panel = [&](const std::string& name) {
    GameObject* p = kit::hidden(name, root);
    p->addComponent<RectTransform>().stretch();
    p->addComponent<Image>().color = Color{0, 0, 0, 0.6f};
    kit::TextPanel box = kit::textPanel("Box", p, {900, 460}, {0.5f, 0.5f}, {0, 0}, kPopUp,
                                        "Rate Us", "Enjoying the game? Rate it on the store.");
    hudButton("Rate", box.panel, {240, 100}, {0.5f, 0}, {-150, 80}, "Rate",
              call(&prompt, [](RateUS_Popup& r) { r.btnRateClick(); }), kButton, 48);
    hudButton("Later", box.panel, {240, 100}, {0.5f, 0}, {150, 80}, "Later",
              call(&prompt, [](RateUS_Popup& r) { r.btnNoClick(); }), kQuiet, 48);
    return p;
  };
  prompt.popUpDefault = panel("PopUpDefault");
  prompt.popUp = panel("PopUp");
  return prompt;
}

}  // namespace

MainMenuScene buildMainMenuScene() {
  Built b;
  b.texts = menuTexts();
  kit::wireSoundController();
  b.vehicles = showroomVehicles();
  b.room = buildShowroom(b.vehicles);

  b.canvas = kit::makeCanvas("MenuCanvas");
  b.scene.menu = &b.canvas->addComponent<UIController>();
  b.scene.menu->totalCash = &counter(b.canvas, "TotalCash", "Cash", -710);
  b.scene.menu->totalScore = &counter(b.canvas, "TotalScore", "Score", -250);

  buildModePanel(b);
  buildLevelPanel(b);
  buildVehiclePanel(b);
  b.scene.menu->storeUI = storePopUp(b, "StorePopUp", true);
  b.scene.vehicleSelection->purchasingPopUp->getComponent<PurchasingPopUp>()->storePop =
      storePopUp(b, "PurchaseStore", false);
  buildDialogs(b);
  // Options, energy, free cash, daily bonus and lucky levels (scenes/economy_panels).
  buildEconomyPanels(b.canvas, b.home);
  // The dialogs answer the player's own presses, so they sit over the economy's panels:
  // the daily-bonus calendar opens by itself and must not hide the quit question.
  // The screens that take the place of the home screen (the level grid, the garage with its
  // purchase dialog and store) go over the calendar that opened on it. The yes/no question
  // goes over More Games, whose Visit asks it.
  for (const char* name : {"LevelSelection", "VehicleSelection", "PurchaseStore", "PurchasingPopUp",
                           "MoreGames", "MainMenuPopUp", "QuitPanel"}) {
    if (Transform* t = b.canvas->transform().find(name)) t->setAsLastSibling();
  }
  buildLoadingPanel(b);
  RateUS_Popup& prompt = buildRatePrompt(b.texts);
  if (Transform* calendar = b.canvas->transform().find("DailyBonus")) {
    prompt.waitWhileShown.emplace_back(&calendar->gameObject());
    b.scene.menu->calendar = &calendar->gameObject();
  }
  b.scene.menu->homeScreen = b.home;

  // Scene wiring of the menu flow: a mode opens level selection over the mode panel, play
  // opens the garage with its close camera, back returns.
  Ref<GameObject> levels(b.scene.levelPanel), garage(b.scene.vehiclePanel),
      mainCam(b.room.mainCamera);
  GameObject* play = b.scene.levelSelection->playBtn.get();
  play->getComponent<Button>()->onClick.addListener([levels, garage, mainCam] {
    if (levels) levels->setActive(false);
    if (garage) garage->setActive(true);
    if (mainCam) mainCam->setActive(false);
  });
  return b.scene;
}

}  // namespace ape
