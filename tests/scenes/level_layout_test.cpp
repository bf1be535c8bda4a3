// Level layouts: no two of the thirty levels play the same way through the town. A level's
// way is its start, its stops in task order, its route points and its destination (a
// kidnapping level's: its start and its civilians). Two levels share a layout when one way,
// moved onto the other and mirrored in X, Z or both if that fits better, lies on average
// within kLayoutTolerance metres of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scenes/content.h"
#include "scenes/level_data.h"

namespace ape::test {
namespace {

// Mean distance (m) under which two ways count as one layout. A level moved to another
// street, mirrored or turned half round (mirrored in both) comes out below 24 m even with
// its stops spaced a little differently; levels laid out on their own, above 26 m.
constexpr float kLayoutTolerance = 25.0f;
constexpr int kSamples = 32;

bool isStop(const std::string& kind) {
  return kind == "paintRing" || kind == "lifterRing" || kind == "oilRing" ||
         kind == "dropOffCircle";
}

Vec2 ground(const Vec3& p) {
  return {p.x, p.z};
}

struct Layout {
  std::string name;  // "M:L"
  bool kidnapping = false;
  std::vector<Vec2> points;  // the way in driving order; a kidnapping level's in file order
};

Layout layoutOf(const LevelData& level) {
  Layout out{std::to_string(level.mode) + ":" + std::to_string(level.level),
             level.kidnapping,
             {ground(level.start)}};
  if (level.kidnapping) {
    for (const LevelObjectData& o : level.objects) {
      if (o.kind == "civilian") out.points.push_back(ground(o.at));
    }
    return out;
  }
  for (const TaskData& task : level.tasks) {
    auto stop = std::find_if(task.objects.begin(), task.objects.end(),
                             [](const LevelObjectData& o) { return isStop(o.kind); });
    if (stop != task.objects.end()) out.points.push_back(ground(stop->at));
  }
  for (const Vec3& p : level.route)
    out.points.push_back(ground(p));
  for (const LevelObjectData& o : level.objects) {
    if (o.kind == "finalDestination") out.points.push_back(ground(o.at));
  }
  return out;
}

// `count` points evenly spaced along the polyline through `points`.
std::vector<Vec2> resample(const std::vector<Vec2>& points, int count) {
  std::vector<float> along{0.0f};
  for (std::size_t i = 1; i < points.size(); ++i)
    along.push_back(along.back() + glm::length(points[i] - points[i - 1]));
  std::vector<Vec2> out;
  std::size_t segment = 1;
  for (int k = 0; k < count; ++k) {
    float s = along.back() * static_cast<float>(k) / static_cast<float>(count - 1);
    while (segment + 1 < points.size() && s > along[segment])
      ++segment;
    float length = along[segment] - along[segment - 1];
    float t = length > 0 ? (s - along[segment - 1]) / length : 0.0f;
    out.push_back(glm::mix(points[segment - 1], points[segment], std::clamp(t, 0.0f, 1.0f)));
  }
  return out;
}

// The points moved so that their mean is the origin, mirrored by `mirror` (±1 per axis).
std::vector<Vec2> centred(std::vector<Vec2> points, Vec2 mirror) {
  Vec2 mean{0.0f};
  for (Vec2& p : points) {
    p *= mirror;
    mean += p;
  }
  mean /= static_cast<float>(points.size());
  for (Vec2& p : points)
    p -= mean;
  return points;
}

// The mean distance from each point of `a` to the nearest of `b`, and back.
float setDistance(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
  auto oneWay = [](const std::vector<Vec2>& from, const std::vector<Vec2>& to) {
    float sum = 0;
    for (Vec2 p : from) {
      float nearest = 1e9f;
      for (Vec2 q : to)
        nearest = std::min(nearest, glm::length(p - q));
      sum += nearest;
    }
    return sum / static_cast<float>(from.size());
  };
  return std::max(oneWay(a, b), oneWay(b, a));
}

// How far apart two layouts are, after the best shift and mirror; a route against a
// kidnapping level is never alike.
float layoutDistance(const Layout& a, const Layout& b) {
  if (a.kidnapping != b.kidnapping) return 1e9f;
  float best = 1e9f;
  for (Vec2 mirror : {Vec2(1, 1), Vec2(-1, 1), Vec2(1, -1), Vec2(-1, -1)}) {
    if (a.kidnapping) {
      best = std::min(best, setDistance(centred(a.points, {1, 1}), centred(b.points, mirror)));
      continue;
    }
    std::vector<Vec2> pa = centred(resample(a.points, kSamples), {1, 1});
    std::vector<Vec2> pb = centred(resample(b.points, kSamples), mirror);
    float sum = 0;
    for (int k = 0; k < kSamples; ++k)
      sum += glm::length(pa[static_cast<std::size_t>(k)] - pb[static_cast<std::size_t>(k)]);
    best = std::min(best, sum / kSamples);
  }
  return best;
}

std::vector<Layout> authoredLayouts() {
  LevelSet set = loadLevels(Content::file("levels"));
  for (const auto& e : set.faults)
    ADD_FAILURE() << e.text();
  std::vector<Layout> out;
  for (const LevelData& level : set.levels)
    out.push_back(layoutOf(level));
  return out;
}

// The measure itself: a level moved, mirrored or both is the same layout; another street
// order, or the same streets driven the other way, is not.
TEST(LevelLayoutTest, AMovedOrMirroredCopyIsTheSameLayout) {
  Layout base{"base", false, {{0, -20}, {0, 80}, {0, 160}, {80, 160}}};
  auto changed = [&](Vec2 scale, Vec2 shift) {
    Layout copy = base;
    for (Vec2& p : copy.points)
      p = p * scale + shift;
    return copy;
  };
  struct Case {
    const char* what;
    Layout other;
    bool same;
  };
  Layout reversed = base;
  std::reverse(reversed.points.begin(), reversed.points.end());
  Layout otherTurn{"other", false, {{0, -20}, {0, 80}, {-90, 80}, {-90, 160}}};
  Layout kidnapping = base;
  kidnapping.kidnapping = true;
  for (const Case& c : {
           Case{"moved", changed({1, 1}, {90, -20}), true},
           Case{"mirrored in X and moved", changed({-1, 1}, {-90, 0}), true},
           Case{"mirrored in both", changed({-1, -1}, {0, 100}), true},
           Case{"driven the other way", reversed, false},
           Case{"turning elsewhere", otherTurn, false},
           Case{"a kidnapping level", kidnapping, false},
       }) {
    SCOPED_TRACE(c.what);
    float d = layoutDistance(base, c.other);
    if (c.same) {
      EXPECT_LT(d, 1.0f);
    } else {
      EXPECT_GT(d, kLayoutTolerance);
    }
  }
}

TEST(LevelLayoutTest, NoTwoLevelsShareALayout) {
  std::vector<Layout> layouts = authoredLayouts();
  ASSERT_EQ(layouts.size(), 30u);
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    ASSERT_GE(layouts[i].points.size(), 2u) << layouts[i].name;
    for (std::size_t j = i + 1; j < layouts.size(); ++j) {
      float d = layoutDistance(layouts[i], layouts[j]);
      EXPECT_GT(d, kLayoutTolerance) << "levels " << layouts[i].name << " and " << layouts[j].name
                                     << " share a layout (" << d << " m apart on average)";
    }
  }
}

}  // namespace
}  // namespace ape::test
