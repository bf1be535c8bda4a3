#include "platform/device/house_ad_banner.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace ape {

HouseAdBanner& HouseAdBanner::create(Edge edge, std::string label) {
  GameObject* root = GameObject::create("HouseAd.Banner");
  dontDestroyOnLoad(root);
  auto& banner = root->addComponent<HouseAdBanner>();
  banner.edge = edge;
  auto& strip = root->addComponent<Image>();
  strip.color = Color{0.1f, 0.3f, 0.6f, 1.0f};
  strip.sprite = "house_banner";
  auto& text = root->addComponent<Text>();
  text.text = std::move(label);
  text.fontSize = 36;
  return banner;
}

}  // namespace ape
