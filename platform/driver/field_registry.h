#pragma once
// Named fields that the script driver reads and writes (`get`, `set`, `dump`): the game registers its
// state-store fields and its root-controller fields here, each with a getter and a setter in JSON.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace bg {

class FieldRegistry {
 public:
  using Getter = std::function<nlohmann::json()>;
  /// Returns false when the value does not fit the field (wrong type or shape).
  using Setter = std::function<bool(const nlohmann::json&)>;

  void add(const std::string& name, Getter get, Setter set);
  /// Registers a plain variable of type bool, int, double, std::string, or a vector of those. The setter
  /// takes only values of exactly that JSON type (no 1 for true, no 1.5 or 2^31 for an int).
  template <class T>
  void bind(const std::string& name, T& var) {
    add(
        name, [&var] { return nlohmann::json(var); },
        [&var](const nlohmann::json& j) {
          if (!fits<T>(j)) return false;
          var = j.get<T>();
          return true;
        });
  }

  /// Whether `j` holds a value of type T exactly.
  template <class T>
  static bool fits(const nlohmann::json& j) {
    if constexpr (std::is_same_v<T, bool>) {
      return j.is_boolean();
    } else if constexpr (std::is_same_v<T, int>) {
      if (!j.is_number_integer()) return false;
      if (j.is_number_unsigned()) return j.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
      int64_t v = j.get<int64_t>();
      return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    } else if constexpr (std::is_same_v<T, double>) {
      return j.is_number();
    } else if constexpr (std::is_same_v<T, std::string>) {
      return j.is_string();
    } else {
      if (!j.is_array()) return false;
      for (const auto& e : j)
        if (!fits<typename T::value_type>(e)) return false;
      return true;
    }
  }
  bool has(const std::string& name) const { return fields_.count(name) != 0; }
  /// Value of `name`, or a null JSON when unknown.
  nlohmann::json get(const std::string& name) const;
  /// False for an unknown name or a value that does not fit.
  bool set(const std::string& name, const nlohmann::json& v);
  /// Every field in registration order.
  nlohmann::ordered_json dump() const;
  const std::vector<std::string>& names() const { return order_; }

 private:
  struct Field {
    Getter get;
    Setter set;
  };
  std::map<std::string, Field> fields_;
  std::vector<std::string> order_;
};

}  // namespace bg
