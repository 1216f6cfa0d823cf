#pragma once
// The save record: a part of `Ads` that writes the whole game to the local store "Bramblegate" and reads it
// back on Continue.
#include <string>
#include <vector>

#include "platform/clip/clip.h"
#include "platform/driver/field_registry.h"

namespace bg {

class Ads;

class SaveRecord {
 public:
  // Fields that exist only to be mirrored into the record.
  std::vector<std::string> clueArr{""};
  std::vector<std::string> backArray, puzzlearry, arr, dummyarry;
  int objectTaken = 0, ans = 0, gesec = 0, sub = 0, mm = 0, ksk = 0;

  /// Writes the record and puts it on disk; does nothing unless the once-only set-up has run.
  void saveFun();
  /// Reads the record into the fields; a missing or bad value keeps the field's default.
  void loadFun();
  /// The menu's Continue, on click.
  void loadbtn_fun(const PointerEvent& e);
  /// Whether the record offers Continue: it holds data and a "lastFrame" naming screen 4 to 10.
  bool canContinue();
  /// Registers the record's mirrored fields with the script driver.
  void registerSaveFields(FieldRegistry& root);

 private:
  Ads& ads();
};

}  // namespace bg
