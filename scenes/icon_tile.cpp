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
  // The icon and the caption sit side by side as one group in the middle of the button;
  // the caption's width is guessed from its length (the display face's mean advance is a
  // little over half its size), and it is left-aligned in all the room after the icon, so
  // a longer caption runs on rather than into the icon.
  float side = box.y * 0.6f;
  float margin = box.y * 0.3f;
  float gap = box.y * 0.15f;
  float guess =
      0.56f * static_cast<float>(caption->fontSize) * static_cast<float>(caption->text.size());
  float start = std::max(margin, (box.x - side - gap - guess) / 2);
  Image& image =
      icon("Icon", button, iconName, {side, side}, {0, 0.5f}, {start + side / 2, 0}, color);
  float left = start + side + gap;
  float right = box.x - margin * 0.5f;
  captionBox->sizeDelta = {(right - left) - box.x, 0};
  caption->gameObject().transform().setLocalPosition({(left + right) / 2 - box.x / 2, 0, 0});
  caption->alignment = Text::Align::Left;
  return image;
}

}  // namespace ape::kit
