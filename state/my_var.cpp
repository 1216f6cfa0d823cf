#include "state/my_var.h"

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/driver/field_registry.h"

namespace bg {

namespace {

using nlohmann::json;

// Index of the slot before the first seed box; the JSON form shows it as the empty text.
constexpr std::size_t kSeedboxUnusedSlot = 0;

// An int field takes only a JSON integer in its 32-bit range. The registry's generic binding would also take
// true, 1.5 or 2^40 and store them converted, so int fields use this check instead.
bool readInt(const json& j, int& out) {
  using Limits = std::numeric_limits<int>;
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(Limits::max())) return false;
  } else if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < Limits::min() || v > Limits::max()) return false;
  } else {
    return false;
  }
  out = j.get<int>();
  return true;
}

void bindField(FieldRegistry& registry, const char* name, bool& var) { registry.bind(name, var); }
void bindField(FieldRegistry& registry, const char* name, double& var) { registry.bind(name, var); }
void bindField(FieldRegistry& registry, const char* name, FlagArray& var) { registry.bind(name, var); }

void bindField(FieldRegistry& registry, const char* name, int& var) {
  registry.add(
      name, [&var] { return json(var); }, [&var](const json& j) { return readInt(j, var); });
}

// An item-id list in JSON: the empty text, then the ids.
void bindField(FieldRegistry& registry, const char* name, std::vector<int>& var) {
  registry.add(
      name,
      [&var] {
        json out = json::array();
        for (std::size_t i = 0; i < var.size(); ++i) {
          out.push_back(i == kSeedboxUnusedSlot ? json("") : json(var[i]));
        }
        return out;
      },
      [&var](const json& j) {
        if (!j.is_array() || j.empty() || j.front() != "") return false;
        std::vector<int> ids(j.size());
        for (std::size_t i = kSeedboxUnusedSlot + 1; i < j.size(); ++i) {
          if (!readInt(j[i], ids[i])) return false;
        }
        var = std::move(ids);
        return true;
      });
}

}  // namespace

void MyVar::reset_fun() {
#define BG_MYVAR_RESET(type, name, init, saved) name = init;
  BG_MYVAR_FIELDS(BG_MYVAR_RESET)
#undef BG_MYVAR_RESET
}

void MyVar::registerFields(FieldRegistry& registry) {
  forEachField([&registry](const char* name, auto& field, Saved) { bindField(registry, name, field); });
}

}  // namespace bg
