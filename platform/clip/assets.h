#pragma once
// The asset library: every clip class from assets/clips/*.json, with the pictures they place, checked at
// load. A bad file stops the load with one message naming the file, the clip and the field.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clip/clip_class.h"
#include "platform/clip/code_classes.h"
#include "platform/system/sound_check.h"

namespace bg {

/// Settings of the view read from assets/clips/stage.json.
struct StageSettings {
  double width = 800, height = 480;  // design view
  int rate = 30;                     // clip ticks per second
  std::string root;                  // class of the root view
  std::string font;                  // default font file for text fields
};

/// A fault in an asset file: where it is and what is wrong.
struct AssetError {
  std::string file, clip, field, message;
  /// "FILE: clip 'CLIP', field 'FIELD': MESSAGE"
  std::string text() const;
};

class AssetLibrary {
 public:
  /// Reads every *.json under `dir`/clips, the pictures under `dir`/art, the sounds under `dir`/sounds and
  /// checks code names against `code`. Returns false and fills `error` on the first fault.
  bool load(const std::string& dir, const CodeClasses& code, AssetError* error);
  /// Makes the next `load` take the pictures pre-rasterised (platform/clip/prerendered_art.h) from the
  /// "art@<d>x" folder of `folder` (empty: the asset folder) whose density suits `wantedScale` output
  /// pixels a design pixel (0: the highest present), in place of the SVG files of art/.
  void usePrerenderedArt(double wantedScale, std::string folder = {}) {
    prerendered_ = true;
    wantedScale_ = wantedScale;
    prerenderedDir_ = std::move(folder);
  }
  /// Pixels a design pixel of the pre-rasterised art the last `load` took; 0 when it reads art/.
  double artDensity() const { return artDensity_; }
  /// The folder the last `load` read its pictures from.
  const std::string& artDir() const { return artDir_; }

  const std::string& dir() const { return dir_; }
  const StageSettings& settings() const { return settings_; }
  const ClipClass* find(const std::string& name) const;
  const std::map<std::string, std::unique_ptr<ClipClass>>& classes() const { return classes_; }
  /// The code classes given to `load` (none before a load).
  const CodeClasses& code() const { return code_ ? *code_ : kNoCode; }
  std::string fontPath(const std::string& font) const { return dir_ + "/fonts/" + font; }
  std::string soundPath(const std::string& name) const { return dir_ + "/sounds/" + name + ".wav"; }
  /// The sounds of `dir`/sounds the last `load` decoded.
  const SoundBank& sounds() const { return sounds_; }

 private:
  std::string dir_;
  StageSettings settings_;
  std::map<std::string, std::unique_ptr<ClipClass>> classes_;
  SoundBank sounds_;
  const CodeClasses* code_ = nullptr;
  bool prerendered_ = false;
  double wantedScale_ = 0;
  std::string prerenderedDir_;
  double artDensity_ = 0;
  std::string artDir_;
  inline static const CodeClasses kNoCode{};
};

}  // namespace bg
