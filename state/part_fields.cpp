#include "state/part_fields.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace bg {

namespace {

// A row's bound as an int's: the int's own range when the row gives none.
int intBound(double bound) {
  return static_cast<int>(std::clamp<double>(bound, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The row's variable as the record's slot. A row whose kind does not fit its variable is a fault of the
// table, found by the first run of any test that builds the record.
SaveSlot slotOf(const PartField& f) {
  switch (f.save) {
    case Kept::handle: return HandleSlot{};
    case Kept::reference: return ReferenceSlot{};
    case Kept::falseAfterRestore:
      if (bool* const* b = std::get_if<bool*>(&f.var)) return FalseAfterRestoreSlot{*b};
      break;
    case Kept::clockText:
      if (std::string* const* s = std::get_if<std::string*>(&f.var)) return ClockTextSlot{*s};
      break;
    case Kept::itemIds:
      if (std::vector<int>* const* ids = std::get_if<std::vector<int>*>(&f.var))
        return ItemIdsSlot{*ids, intBound(f.hi)};
      break;
    case Kept::whole:
      if (bool* const* b = std::get_if<bool*>(&f.var)) return *b;
      if (int* const* i = std::get_if<int*>(&f.var)) return IntSlot{*i, intBound(f.lo), intBound(f.hi)};
      if (double* const* d = std::get_if<double*>(&f.var)) return NumberSlot{*d, f.lo, f.hi};
      if (std::vector<std::string>* const* t = std::get_if<std::vector<std::string>*>(&f.var)) return TextsSlot{*t};
      break;
    case Kept::no: break;
  }
  throw std::logic_error(std::string("field table: '") + f.name + "' cannot be saved the way its row says");
}

}  // namespace

void registerPartFields(FieldRegistry& registry, const PartFields& fields) {
  for (const PartField& f : fields) {
    std::visit(
        [&registry, &f](auto var) {
          using T = std::remove_pointer_t<decltype(var)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            return;  // a record key only
          } else if constexpr (std::is_same_v<T, ClipRef>) {
            // A clip reads as its path (null when none) and is not written from outside.
            registry.add(
                f.name,
                [var]() -> nlohmann::json {
                  Clip* c = var->get();
                  return c ? nlohmann::json(c->path()) : nlohmann::json();
                },
                [](const nlohmann::json&) { return false; });
          } else {
            registry.bind(f.name, *var);
          }
        },
        f.var);
  }
}

std::vector<SaveEntry> saveEntries(const PartFields& fields) {
  std::vector<SaveEntry> entries;
  for (const PartField& f : fields)
    if (f.save != Kept::no) entries.push_back({f.key ? f.key : f.name, slotOf(f)});
  return entries;
}

}  // namespace bg
