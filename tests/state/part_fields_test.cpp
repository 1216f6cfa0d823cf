// A part's field table: the driver gets the rows with a variable, the record the saved rows under their keys
// with the row's bounds, and a row saved in a way its variable cannot be is refused.
#include "state/part_fields.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace bg {
namespace {

TEST(PartFields, DriverGetsTheVariablesAndTheRecordTheSavedRows) {
  bool flag = false;
  int count = 0, chosen = 0;
  std::string text = "0";
  std::vector<std::string> texts, shadow;
  // The rows differ in what they leave out. `flag` has no save kind and stays out of the record,
  // `timer` has no variable and stays out of the driver, and `shadow` is saved under the key of
  // `texts`.
  const PartFields table = {
      {.name = "count", .var = &count, .save = Kept::whole, .lo = 0, .hi = 9},
      {.name = "flag", .var = &flag},
      {.name = "timer", .save = Kept::handle},
      {.name = "text", .var = &text, .save = Kept::clockText},
      {.name = "chosen", .var = &chosen, .save = Kept::whole},
      {.name = "texts", .var = &texts, .save = Kept::whole},
      {.name = "shadow", .var = &shadow, .save = Kept::whole, .key = "texts"},
  };

  FieldRegistry driver;
  registerPartFields(driver, table);
  EXPECT_EQ(driver.names(), (std::vector<std::string>{"count", "flag", "text", "chosen", "texts", "shadow"}));
  ASSERT_TRUE(driver.set("count", 4));
  EXPECT_EQ(count, 4);

  // Entries keep the table's order but skip `flag`, so from there on the positions shift by one:
  // `chosen` is table row 4 and entry 3.
  const std::vector<SaveEntry> entries = saveEntries(table);
  std::vector<std::string> keys;
  for (const SaveEntry& e : entries) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"count", "timer", "text", "chosen", "texts", "texts"}));
  // get_if gives null when the slot is of another kind, and the ASSERT stops the test before that
  // null is read.
  const auto* bounded = std::get_if<IntSlot>(&entries[0].slot);
  ASSERT_NE(bounded, nullptr);
  EXPECT_EQ(bounded->var, &count);
  EXPECT_EQ(bounded->lo, 0);
  EXPECT_EQ(bounded->hi, 9);
  // A row without bounds restores any int.
  const auto* whole = std::get_if<IntSlot>(&entries[3].slot);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->lo, std::numeric_limits<int>::min());
  EXPECT_EQ(whole->hi, std::numeric_limits<int>::max());
  EXPECT_TRUE(std::holds_alternative<HandleSlot>(entries[1].slot));
  EXPECT_TRUE(std::holds_alternative<ClockTextSlot>(entries[2].slot));
  // Both last entries have the key "texts", so only the variable shows that the second one
  // restores into `shadow`.
  EXPECT_EQ(std::get<TextsSlot>(entries[5].slot).var, &shadow);
}

TEST(PartFields, ARowSavedAsItsVariableCannotBeIsRefused) {
  int number = 0;
  bool flag = false;
  // Each table has a single row, so a throw can only come from that row. The last one has no
  // variable to save whole, whereas `timer` above is accepted without one because it is saved as a
  // handle.
  const PartFields wrong[] = {
      {{.name = "number", .var = &number, .save = Kept::clockText}},
      {{.name = "number", .var = &number, .save = Kept::itemIds}},
      {{.name = "number", .var = &number, .save = Kept::falseAfterRestore}},
      {{.name = "flag", .var = &flag, .save = Kept::clockText}},
      {{.name = "nothing", .save = Kept::whole}},
  };
  for (const PartFields& table : wrong) EXPECT_THROW(saveEntries(table), std::logic_error) << table[0].name;
}

}  // namespace
}  // namespace bg
