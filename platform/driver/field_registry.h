#pragma once
// Named fields that the script driver reads and writes (`get`, `set`, `dump`): the game registers its
// state-store fields and its root-controller fields here, each with a getter and a setter in JSON.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bg {

class FieldRegistry {
 public:
  using Getter = std::function<nlohmann::json()>;
  /// Returns false when the value does not fit the field (wrong type or shape).
  using Setter = std::function<bool(const nlohmann::json&)>;

  void add(const std::string& name, Getter get, Setter set);
  /// Registers a plain variable of type bool, int, double, std::string, or a vector of those.
  template <class T>
  void bind(const std::string& name, T& var) {
    add(
        name, [&var] { return nlohmann::json(var); },
        [&var](const nlohmann::json& j) {
          try {
            var = j.get<T>();
            return true;
          } catch (const nlohmann::json::exception&) {
            return false;
          }
        });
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
