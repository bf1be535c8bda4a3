/*
 * Builds a labelled advert strip on a persistent root object, with its own canvas, and anchors it
 * to the chosen screen edge.
 */
#include "platform/device/house_ad_banner.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace ape {

HouseAdBanner& HouseAdBanner::create(Edge edge, std::string label) {
  GameObject* root = GameObject::create("HouseAd.Banner");
  dontDestroyOnLoad(root);
  auto& banner = root->addComponent<HouseAdBanner>();
  banner.edge = edge;
  // Its own canvas above the game's, a full-width strip on its edge.
  root->addComponent<Canvas>().sortingOrder = kSortingOrder;
  // Both anchors and the pivot share this y, so the strip spans the full width and its 140 units
  // of height extend inwards from the edge: 1 for the top, 0 for the bottom.
  float y = edge == Edge::Top ? 1.0f : 0.0f;
  auto& box = root->addComponent<RectTransform>();
  box.anchorMin = {0, y};
  box.anchorMax = {1, y};
  box.pivot = {0.5f, y};
  box.sizeDelta = {0, 140};
  auto& strip = root->addComponent<Image>();
  strip.color = Color{0.1f, 0.3f, 0.6f, 1.0f};
  strip.sprite = "house_banner";
  auto& text = root->addComponent<Text>();
  text.text = std::move(label);
  text.fontSize = 36;
  return banner;
}

}  // namespace ape
