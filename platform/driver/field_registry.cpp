/*
 * Keeps named getter and setter pairs in a map for lookup, and the names in a vector beside it so
 * that a dump follows registration order.
 */
#include "platform/driver/field_registry.h"

namespace bg {

void FieldRegistry::add(const std::string& name, Getter get, Setter set) {
  // A name added again gets the new accessors but keeps its first place.
  if (!fields_.count(name)) order_.push_back(name);
  fields_[name] = Field{std::move(get), std::move(set)};
}

nlohmann::json FieldRegistry::get(const std::string& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nlohmann::json() : it->second.get();
}

bool FieldRegistry::set(const std::string& name, const nlohmann::json& v) {
  auto it = fields_.find(name);
  return it != fields_.end() && it->second.set && it->second.set(v);
}

nlohmann::ordered_json FieldRegistry::dump() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& n : order_) out[n] = fields_.at(n).get();
  return out;
}

}  // namespace bg
