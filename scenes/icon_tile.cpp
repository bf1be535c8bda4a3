#include "scenes/icon_tile.h"

#include <algorithm>

#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape::kit {

std::string iconSprite(std::string_view iconName) {
  return "icon:" + std::string(iconName);
}

Image& icon(const std::string& name, GameObject* parent, std::string_view iconName, Vec2 size,
            Vec2 anchor, Vec2 offset, std::string_view color) {
  GameObject* o = uiElement(name, parent, size, anchor, offset, Color::clear());
  Image& image = o->addComponent<Image>();
  image.color = Theme::current().color(color);
  image.sprite = iconSprite(iconName);
  return image;
}

GameObject* iconTile(const std::string& name, GameObject* parent, std::string_view iconName,
                     Vec2 size, Vec2 anchor, Vec2 offset, std::string_view tileStyle,
                     std::string_view color, float inset) {
  GameObject* tile = panel(name, parent, size, anchor, offset, tileStyle);
  float side = std::min(size.x, size.y) * inset;
  icon("Icon", tile, iconName, {side, side}, {0.5f, 0.5f}, {0, 0}, color);
  return tile;
}

Image& buttonIcon(GameObject* button, std::string_view iconName, std::string_view color,
                  IconPlace place) {
  Vec2 box = button->getComponent<RectTransform>()->sizeDelta;
  Text* caption = button->getComponentInChildren<Text>(true);
  auto* captionBox =
      caption != nullptr ? caption->gameObject().getComponent<RectTransform>() : nullptr;
  if (captionBox == nullptr || caption->text.empty()) {
    float side = box.y * 0.6f;
    return icon("Icon", button, iconName, {side, side}, {0.5f, 0.5f}, {0, 0}, color);
  }
  if (place == IconPlace::Above) {
    float side = box.y * 0.46f;
    Image& image =
        icon("Icon", button, iconName, {side, side}, {0.5f, 0.5f}, {0, box.y * 0.2f}, color);
    captionBox->sizeDelta = {-box.y * 0.2f, -box.y * 0.55f};
    caption->gameObject().transform().setLocalPosition({0, -box.y * 0.24f, 0});
    return image;
  }
  float side = box.y * 0.6f;
  float margin = box.y * 0.3f;
  Image& image =
      icon("Icon", button, iconName, {side, side}, {0, 0.5f}, {margin + side / 2, 0}, color);
  // The caption keeps the room right of the icon, with half a margin at the far end.
  float room = margin + side;
  captionBox->sizeDelta = {-room - margin * 0.5f, 0};
  caption->gameObject().transform().setLocalPosition({(room - margin * 0.5f) / 2, 0, 0});
  return image;
}

}  // namespace ape::kit
