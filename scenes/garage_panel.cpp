// The garage (vehicle selection): the trucks on the turntable, browsed with the arrows or the
// numbered strip; each truck's card with its stats and sticker choice; the lock, the price
// and Buy of a locked truck, Continue and Back; and the purchase confirmation.
#include <memory>
#include <string>
#include <vector>

#include "menu/purchasing_pop_up.h"
#include "menu/vehicle_selection.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/icon_tile.h"
#include "scenes/main_menu_parts.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"
#include "scenes/vehicle_model_data.h"
#include "shell/pref_keys.h"

namespace ape {
namespace {

using kit::call;

GameObject* statsCard(GameObject* parent, const VehicleData& v, int index, int price) {
  // The card clears the heading above it and Continue below it on every aspect ratio.
  GameObject* card = kit::panel("Stats" + std::to_string(index), parent, {560, 500}, {1, 0.5f},
                                {-330, 40}, "menuBox");
  kit::caption(card, "Name", {520, 90}, {0.5f, 1}, {0, -60}, v.name, "carName");
  kit::caption(card, "Price", {520, 70}, {0.5f, 1}, {0, -130}, "Price " + std::to_string(price),
               "carPrice");
  struct Stat {
    const char* caption;
    float value, max;
  };
  const Stat stats[] = {{"Top speed", v.limitForwardSpeed, 260},
                        {"Power", v.carPower, 200},
                        {"Grip", v.stiffness, 3},
                        {"Weight", v.mass, 3000}};
  float y = -195;
  for (const Stat& s : stats) {
    GameObject* row = kit::uiElement(s.caption, card, {500, 60}, {0.5f, 1}, {0, y}, Color::clear());
    kit::caption(row, "Caption", {200, 60}, {0, 0.5f}, {100, 0}, s.caption, "statCaption")
        .alignment = Text::Align::Left;
    GameObject* barBack = kit::panel("Bar", row, {280, 26}, {1, 0.5f}, {-140, 0}, "barBack");
    GameObject* fill = kit::uiElement("Fill", barBack, {280, 26}, {0.5f, 0.5f}, {0, 0},
                                      Theme::current().color("gold"));
    auto* image = fill->getComponent<Image>();
    image->fillMethod = Image::FillMethod::Horizontal;
    image->cornerRadius = Theme::current().panel("barBack").cornerRadius;
    image->setFillAmount(s.value / s.max);
    y -= 66;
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
  GameObject* button = kit::button(
      "Sticker", card, {320, 60}, {0.5f, 0}, {0, 45}, "", [] {}, "quiet", "sticker");
  Ref<Text> caption = button->getComponentInChildren<Text>(true);
  auto show = [designs, renderer, caption](int design) {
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

// The arrows flank the turntable; the lock sits above it and the price with its buy button
// above the back button, so that neither covers the vehicle on show.
void browseAndBuy(GameObject* panel, VehicleSelection& garage, const Ref<GameObject>& modes) {
  float lift = kit::bannerLift();
  kit::button("Left", panel, {140, 180}, {0, 0.5f}, {110, 40}, "<",
              call(&garage, [](VehicleSelection& g) { g.ArrowBtnClicked("Left"); }), "quiet",
              "arrow");
  // ">" sits beside the card, on every aspect ratio.
  kit::button("Right", panel, {140, 180}, {1, 0.5f}, {-690, 40}, ">",
              call(&garage, [](VehicleSelection& g) { g.ArrowBtnClicked("Right"); }), "quiet",
              "arrow");
  GameObject* centerLock =
      kit::panel("CenterLock", panel, {320, 80}, {0.5f, 0.5f}, {-320, 255}, "lock");
  kit::icon("LockIcon", centerLock, "lock", {52, 52}, {0, 0.5f}, {50, 0}, "gold");
  kit::caption(centerLock, "Caption", {230, 80}, {1, 0.5f}, {-125, 0}, "LOCKED", "centerLock");
  garage.vehicle_CenterLock = centerLock;
  GameObject* priceBox =
      kit::panel("PriceBox", panel, {260, 90}, {0, 0}, {190, 230 + lift}, "menuBox");
  kit::icon("CashIcon", priceBox, "cash", {56, 56}, {0, 0.5f}, {45, 0}, "gold");
  garage.vehicleBuy_txt =
      &kit::caption(priceBox, "Price", {180, 90}, {1, 0.5f}, {-100, 0}, "0", "priceValue");
  garage.priceBox = priceBox;
  garage.buyBtn = kit::button("Buy", panel, {260, 90}, {0, 0}, {470, 230 + lift}, "Buy",
                              call(&garage, [](VehicleSelection& g) { g.vehicleBuyBtnClicked(); }),
                              "action", "button52");
  garage.continueBtn = kit::button(
      "Continue", panel, {380, 120}, {1, 0}, {-240, 110 + lift}, "Continue",
      call(&garage, [](VehicleSelection& g) { g.ContinueBtnClicked(); }), "action", "button52");
  garage.continueBtn->getComponent<Button>()->onRefused.addListener(
      call(&garage, [](VehicleSelection& g) { g.ContinueRefused(); }));
  kit::buttonIcon(kit::button("Back", panel, {300, 110}, {0, 0}, {200, 110 + lift}, "Back",
                              call(&garage,
                                   [modes](VehicleSelection& g) {
                                     g.BackBtnClicked();
                                     if (modes) modes->setActive(true);
                                   }),
                              "quiet"),
                  "back");
}

// The numbered strip of trucks, each chip in the truck's colour with its lock mark.
void vehicleStrip(GameObject* panel, VehicleSelection& garage,
                  const std::vector<VehicleData>& vehicles) {
  GameObject* strip = kit::panel("CarsPanel", panel, {1000, 130}, {0.5f, 0},
                                 {-60, 90 + kit::bannerLift()}, "menuBox");
  garage.carsPanel = strip;
  for (std::size_t i = 0; i < vehicles.size(); ++i) {
    int index = static_cast<int>(i);
    float x = (static_cast<float>(i) - (static_cast<float>(vehicles.size()) - 1) / 2) * 190;
    GameObject* chip = kit::button(
        "Car" + std::to_string(i), strip, {170, 100}, {0.5f, 0.5f}, {x, 0}, std::to_string(i + 1),
        call(&garage, [index](VehicleSelection& g) { g.DirectVehicleShow(index); }), "vehicleChip");
    chip->getComponent<Image>()->color = vehicles[i].bodyColor;
    // The number sits in the upper part of the chip, the lock mark in a strip under it.
    if (Transform* number = chip->transform().find("Label")) number->setLocalPosition({0, 14, 0});
    GameObject* lock = kit::panel("Lock", chip, {150, 30}, {0.5f, 0}, {0, 18}, "lock");
    kit::icon("LockIcon", lock, "lock", {24, 24}, {0.5f, 0.5f}, {0, 0}, "white");
    garage.vehicle_LowerLockList.push_back(lock);
  }
  GameObject* msg = kit::hidden("MsgPopUp", panel);
  msg->addComponent<RectTransform>(Vec2{800, 400});
  Theme::current().applyPanel(msg->addComponent<Image>(), "popUp");
  kit::text(msg, "", "message");
  kit::buttonIcon(kit::button("Close", msg, {240, 90}, {0.5f, 0}, {0, 70}, "Close",
                              call(&garage, [](VehicleSelection& g) { g.BackBtnPopUp(); }), "quiet",
                              "button40"),
                  "close");
  garage.MsgPopUp = msg;
}

// The purchase confirmation, with a store of its own that only hides when closed.
void purchaseDialog(GameObject* canvas, VehicleSelection& garage) {
  GameObject* dialog = kit::hidden("PurchasingPopUp", canvas);
  dialog->addComponent<RectTransform>().stretch();
  Theme::current().applyPanel(dialog->addComponent<Image>(), "shade");
  auto& purchase = dialog->addComponent<PurchasingPopUp>();
  kit::TextPanel box =
      kit::styledPanel("Box", dialog, {900, 520}, {0.5f, 0.5f}, {0, 0}, "popUp", "Confirmation");
  // The question sits halfway between the title and the buttons.
  box.body->transform().parent()->setLocalPosition({0, 35, 0});
  purchase.title = box.title;
  purchase.msg = box.body;
  purchase.yesBtn =
      kit::button("Yes", box.panel, {240, 100}, {0.5f, 0}, {-150, 80}, "Yes",
                  call(&purchase, [](PurchasingPopUp& p) { p.YesBtnClicked(); }), "action");
  purchase.noBtn =
      kit::button("No", box.panel, {240, 100}, {0.5f, 0}, {150, 80}, "No",
                  call(&purchase, [](PurchasingPopUp& p) { p.NoBtnClicked(); }), "quiet");
  purchase.backBtn =
      kit::button("Back", box.panel, {240, 100}, {0.5f, 0}, {-150, 80}, "Back",
                  call(&purchase, [](PurchasingPopUp& p) { p.BackBtnClicked(); }), "quiet");
  kit::buttonIcon(purchase.backBtn.get(), "back");
  kit::buttonIcon(kit::button("Store", box.panel, {220, 80}, {1, 1}, {-140, -60}, "Store",
                              call(&purchase, [](PurchasingPopUp& p) { p.StoreBtnClicked(); }),
                              "quiet", "button40"),
                  "store");
  garage.purchasingPopUp = dialog;
}

}  // namespace

void buildGaragePanel(MainMenuParts& m) {
  GameObject* garageObject = GameObject::create("Garage", m.canvas);
  auto& garage = garageObject->addComponent<VehicleSelection>();
  GameObject* panel = kit::hidden("VehicleSelection", m.canvas);
  panel->addComponent<RectTransform>().stretch();
  garage.vehicleSelection_UI = panel;
  garage.mainCam = m.room.mainCamera;
  for (GameObject* model : m.room.models)
    garage.vehicleList.push_back(model);
  kit::heading(panel, m.texts.vehicleTitle, -180, "heading", true);
  for (std::size_t i = 0; i < m.vehicles.size(); ++i) {
    int index = static_cast<int>(i);
    GameObject* card = statsCard(panel, m.vehicles[i], index, garage.priceOf(index));
    garage.StatsList.push_back(card);
    if (i < m.room.models.size()) stickerChoice(card, m.vehicles[i], index, m.room.models[i]);
  }
  browseAndBuy(panel, garage, Ref<GameObject>(m.scene.modePanel));
  vehicleStrip(panel, garage, m.vehicles);
  purchaseDialog(m.canvas, garage);
  m.scene.vehiclePanel = panel;
  m.scene.vehicleSelection = &garage;
}

}  // namespace ape
