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
  // Fields that exist only to be mirrored into the record, except `ans`.
  std::vector<std::string> clueArr{""};                              // always one empty text
  std::vector<std::string> backArray, puzzlearry, arr, dummyarry;    // always empty
  int objectTaken = 0, gesec = 0, sub = 0, mm = 0, ksk = 0;          // always 0
  int ans = 0;  // item id of the inventory icon last pressed; 0 before any press

  /// Writes the record and puts it on disk; does nothing unless the once-only set-up has run.
  void saveFun();
  /// Reads the record into the fields and clears `once`. A missing key, or a value of the wrong type, shape
  /// or range, leaves its field as it is (on the menu: its default) and never stops the rest.
  void loadFun();
  /// The menu's Continue, on click: restores the record and enters its screen; nothing unless it offers
  /// Continue.
  void loadbtn_fun(const PointerEvent& e);
  /// Whether the record offers Continue: it holds data and a "lastFrame" naming screen 4 to 10.
  bool canContinue();
  /// Registers the record's mirrored fields with the script driver.
  void registerSaveFields(FieldRegistry& root);

 private:
  Ads& ads();
};

}  // namespace bg
