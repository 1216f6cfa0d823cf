#include "platform/clip/clip_class.h"

namespace bg {

namespace {

const std::string kNoLabel;

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Value of one property at `state`: the last key at or before it, interpolated toward the next key that
// sets the same property.
template <class Get>
std::optional<double> interpolate(const std::vector<Keyframe>& keys, int state, Get get) {
  const Keyframe* before = nullptr;
  const Keyframe* after = nullptr;
  for (const auto& k : keys) {
    if (!get(k)) continue;
    if (k.state <= state) before = &k;
    else if (!after) after = &k;
  }
  if (!before) return std::nullopt;
  if (!after || before->state == state) return *get(*before);
  double t = double(state - before->state) / double(after->state - before->state);
  return lerp(*get(*before), *get(*after), t);
}

}  // namespace

Placement placementAt(const Placement& base, const std::vector<Keyframe>& keys, int state) {
  Placement p = base;
  if (keys.empty()) return p;
  if (auto v = interpolate(keys, state, [](const Keyframe& k) { return k.x; })) p.x = *v;
  if (auto v = interpolate(keys, state, [](const Keyframe& k) { return k.y; })) p.y = *v;
  if (auto v = interpolate(keys, state, [](const Keyframe& k) { return k.scaleX; })) p.scaleX = *v;
  if (auto v = interpolate(keys, state, [](const Keyframe& k) { return k.scaleY; })) p.scaleY = *v;
  if (auto v = interpolate(keys, state, [](const Keyframe& k) { return k.rotation; })) p.rotation = *v;
  if (auto v = interpolate(keys, state, [](const Keyframe& k) { return k.alpha; })) p.alpha = *v;
  // Visibility does not interpolate: the last key at or before the state holds.
  for (const auto& k : keys)
    if (k.visible && k.state <= state) p.visible = *k.visible;
  return p;
}

const std::string& ClipClass::labelAt(int state) const {
  auto it = labelsByState.upper_bound(state);
  if (it == labelsByState.begin()) return kNoLabel;
  return std::prev(it)->second;
}

int ClipClass::stateOf(const std::string& label) const {
  auto it = stateByLabel.find(label);
  return it == stateByLabel.end() ? 0 : it->second;
}

}  // namespace bg
