#pragma once
// Events the headless script driver writes as they happen ({"event":"sound","name":...}, {"event":"url",...}).
// Recording stand-ins of the platform send theirs here; the window build passes an empty function.
#include <functional>
#include <nlohmann/json.hpp>

namespace bg {

/// Receives one event object, already holding its "event" member.
using EventFn = std::function<void(const nlohmann::json&)>;

}  // namespace bg
