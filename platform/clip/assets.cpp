#include "platform/clip/assets.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/clip/class_graph.h"
#include "platform/clip/prerendered_art.h"
#include "platform/core/asset_file.h"
#include "platform/render/picture.h"
#include "platform/system/sound_check.h"

namespace bg {

namespace fs = std::filesystem;
using nlohmann::json;

// Empty parts are left out: a fault in a class reads "door.json: clip 'door', field 'art[0].x':
// must be a number", one in the settings "stage.json: field 'rate': ...".
std::string AssetError::text() const {
  std::string out = file;
  if (!clip.empty()) out += ": clip '" + clip + "'";
  if (!field.empty()) out += (clip.empty() ? ": field '" : ", field '") + field + "'";
  return out + ": " + message;
}

namespace {

const char* kStageFile = "stage.json";

// The range a number of an asset may take: wide enough for any design, narrow enough that nothing on the
// way to the screen (a surface, an int conversion, transforms multiplied down the tree) overflows.
struct Bound {
  double lo, hi;
  bool holds(double v) const { return v >= lo && v <= hi; }  // false for NaN too
  std::string text() const {
    std::ostringstream out;
    out << "from " << lo << " to " << hi;
    return out.str();
  }
};
constexpr Bound kViewSide{1, 4096};  // design view width and height: a 4096x4096 view is a 64 MB surface
constexpr Bound kRate{1, 240};       // clip ticks a second
constexpr Bound kStates{1, 100000};
constexpr Bound kWholeInt{-2147483648.0, 2147483647.0};  // a state number before it is checked against a span
constexpr Bound kCoordinate{-100000, 100000};
constexpr Bound kScale{-100, 100};         // with kMaxClipDepth levels, products stay far from overflow
constexpr Bound kRotation{-36000, 36000};  // degrees
constexpr Bound kAlpha{0, 1};
constexpr Bound kTextSize{1, 1000};
constexpr Bound kTextBox{0, 10000};

// The bound of a placement property, of a base placement or a keyframe.
Bound placementBound(const std::string& name) {
  if (name == "scaleX" || name == "scaleY") return kScale;
  if (name == "rotation") return kRotation;
  if (name == "alpha") return kAlpha;
  // What is left is x and y; a new placement property needs its own line above, or it is silently
  // held to the coordinate range.
  return kCoordinate;
}

// A whole number within `b`, read without wrapping: 4294967298 is refused, not taken as 2.
bool wholeIn(const json& v, Bound b, int& out) {
  // A number written with a fraction part, even 2.0, is parsed as floating point and refused here.
  // `out` is written only on success, so a caller's default survives a refusal.
  if (!v.is_number_integer()) return false;
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    // The parser stores non-negative whole numbers as unsigned, so this branch takes the usual
    // case. The comparison is made in 64 bits before the narrowing; b.hi must not be negative, as
    // it is converted to unsigned.
    if (u > uint64_t(b.hi) || double(u) < b.lo) return false;
    out = int(u);
    return true;
  }
  int64_t i = v.get<int64_t>();
  if (!b.holds(double(i))) return false;
  out = int(i);
  return true;
}

// A file named in an asset stays inside its folder: a relative path with no ".." part.
bool staysInside(const std::string& name) {
  fs::path p(name);
  // Both root tests are needed: on Windows "C:x" has a root name but no root directory, and
  // joining it to a folder would drop that folder.
  if (name.empty() || p.has_root_name() || p.has_root_directory()) return false;
  // The test goes by path parts, not by substring: "a..b.png" passes, while "a/../b.png" is
  // refused although it would end up inside.
  return std::none_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
}

// Longest clip definition, font and sound file read: far beyond any the game ships, far below memory's end.
constexpr size_t kMaxClipFileBytes = size_t(16) << 20;
constexpr size_t kMaxFontBytes = size_t(64) << 20;

uint32_t bigEndian(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | b[at + size_t(i)];
  return v;
}

constexpr size_t kFontHeader = 12, kFontRecord = 16;  // an sfnt header, one entry of its table directory
constexpr uint32_t kCollection = 0x74746366;          // "ttcf": a collection, whose first face is checked
// Bytes of a font's start read first: the header and table directory of any font the game ships.
constexpr size_t kFontHeadBytes = 4096;

// How many leading bytes the header and table directory take, as far as the start `b` tells: more than
// `b.size()` when they reach past it.
size_t fontDirectoryBytes(const std::vector<uint8_t>& b) {
  if (b.size() < kFontHeader) return kFontHeader;
  size_t at = 0;
  if (bigEndian(b, 0, 4) == kCollection) {
    if (b.size() < kFontHeader + 4) return kFontHeader + 4;
    at = bigEndian(b, kFontHeader, 4);
    if (b.size() < at + kFontHeader) return at + kFontHeader;
  }
  return at + kFontHeader + bigEndian(b, at + 4, 2) * kFontRecord;
}

// Why a font file of `size` bytes starting with `b` (its whole table directory, or the whole file when that
// is shorter) is no TrueType or OpenType font a text can be drawn with, or "": an sfnt header, a table
// directory within the file, every table inside the file (a truncated file loses its last tables), and the
// tables that map characters to glyphs and size them.
std::string fontBytesFault(const std::vector<uint8_t>& b, size_t size) {
  constexpr uint32_t kTrueType = 0x00010000, kTrue = 0x74727565, kOpenType = 0x4F54544F;
  if (size == 0) return "is empty";
  size_t at = 0;
  if (b.size() >= kFontHeader + 4 && bigEndian(b, 0, 4) == kCollection) at = bigEndian(b, kFontHeader, 4);
  if (b.size() < at + kFontHeader) return "is not a TrueType or OpenType font";
  const uint32_t tag = bigEndian(b, at, 4);
  if (tag != kTrueType && tag != kTrue && tag != kOpenType) return "is not a TrueType or OpenType font";
  const size_t tables = bigEndian(b, at + 4, 2);
  if (tables == 0 || b.size() < at + kFontHeader + tables * kFontRecord)
    return "is cut short: its table directory is incomplete";
  bool cmap = false, head = false, hmtx = false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t r = at + kFontHeader + i * kFontRecord;
    const std::string name(b.begin() + long(r), b.begin() + long(r) + 4);
    const uint64_t end = uint64_t(bigEndian(b, r + 8, 4)) + bigEndian(b, r + 12, 4);
    if (end > size) return "is cut short: its table '" + name + "' ends past the end of the file";
    cmap = cmap || name == "cmap", head = head || name == "head", hmtx = hmtx || name == "hmtx";
  }
  if (!cmap || !head || !hmtx) return "is not a usable font: it lacks the cmap, head or hmtx table";
  return "";
}

// Reads the start of the font file `path` into `b` (as much as its table directory takes) and its size;
// false with `why` as readAssetEnds. The glyphs themselves are read by the text drawing, when it needs them.
bool readFontStart(const std::string& path, std::vector<uint8_t>* b, size_t* size, std::string* why) {
  std::vector<uint8_t> none;
  size_t want = kFontHeadBytes;
  for (;;) {
    if (!readAssetEnds(path, kMaxFontBytes, want, 0, b, &none, size, why)) return false;
    const size_t need = fontDirectoryBytes(*b);
    if (b->size() == *size || need <= b->size()) return true;
    want = need;
  }
}

// Fonts looked at during one load, by file name: why each cannot be used, or "".
using FontChecks = std::map<std::string, std::string>;

// Why the font file `font` cannot be used, or "" when it can. Each font file is looked at once a load.
std::string fontFault(const std::string& font, const std::string& fontDir, FontChecks& checked) {
  if (!staysInside(font)) return "font '" + font + "' must lie inside the fonts folder";
  if (auto it = checked.find(font); it != checked.end()) return it->second;
  std::vector<uint8_t> start;
  size_t size = 0;
  std::string why;
  const std::string path = (fs::path(fontDir) / font).string();
  if (!readFontStart(path, &start, &size, &why)) {
    if (why == "no such file") return checked[font] = "no font file '" + font + "'";
  } else {
    why = fontBytesFault(start, size);
  }
  return checked[font] = why.empty() ? why : "font file " + path + " " + why;
}

// Reads one asset file's classes; every fault becomes an AssetError naming file, clip and field.
class FileReader {
 public:
  // Pictures come from `artDir`, or from `prerendered` when it is given.
  FileReader(std::string file, const std::string& artDir, const PrerenderedArt* prerendered,
             std::map<std::string, std::shared_ptr<Picture>>& pictures, FontChecks& fonts)
      : file_(std::move(file)), artDir_(artDir), prerendered_(prerendered), pictures_(pictures), fonts_(fonts) {}

  // Always returns false, so a reader can record the fault and give up in one statement. A later
  // call overwrites the earlier fault, so callers must stop at the first one.
  bool fail(const std::string& clip, const std::string& field, const std::string& msg) {
    error_ = {file_, clip, field, msg};
    return false;
  }
  const AssetError& error() const { return error_; }

  // Refuses keys outside the list, so a misspelt "roation" is reported instead of leaving the
  // default in force. An empty `where` stands for the top level, where the key alone names the
  // field.
  bool allowed(const json& obj, const std::string& clip, const std::string& where,
               std::initializer_list<const char*> keys) {
    if (!obj.is_object()) return fail(clip, where, "must be an object");
    for (const auto& [k, v] : obj.items()) {
      if (std::none_of(keys.begin(), keys.end(), [&key = k](const char* a) { return key == a; }))
        return fail(clip, where.empty() ? k : where + "." + k, "unknown field");
    }
    return true;
  }

  // An absent key is no fault: `out` keeps what the caller put there, which is how defaults work
  // in this reader and the three after it. `where` is a ready prefix with its dot, such as
  // "art[0].", or empty at the top level.
  bool number(const json& obj, const char* key, double& out, Bound b, const std::string& clip,
              const std::string& where) {
    if (!obj.contains(key)) return true;
    if (!obj[key].is_number()) return fail(clip, where + key, "must be a number");
    double v = obj[key].get<double>();
    if (!b.holds(v)) return fail(clip, where + key, "must be a number " + b.text());
    out = v;
    return true;
  }

  bool integer(const json& obj, const char* key, int& out, Bound b, const std::string& clip, const std::string& where) {
    if (!obj.contains(key)) return true;
    if (!wholeIn(obj[key], b, out)) return fail(clip, where + key, "must be a whole number " + b.text());
    return true;
  }

  bool boolean(const json& obj, const char* key, bool& out, const std::string& clip, const std::string& where) {
    if (!obj.contains(key)) return true;
    if (!obj[key].is_boolean()) return fail(clip, where + key, "must be true or false");
    out = obj[key].get<bool>();
    return true;
  }

  bool text(const json& obj, const char* key, std::string& out, const std::string& clip, const std::string& where) {
    if (!obj.contains(key)) return true;
    if (!obj[key].is_string()) return fail(clip, where + key, "must be a text");
    out = obj[key].get<std::string>();
    return true;
  }

  bool placement(const json& o, Placement& p, const std::string& clip, const std::string& w) {
    // The chain below stops at the first false, so the fault recorded is the first one met, and
    // later properties keep their defaults.
    auto num = [&](const char* name, double& dst) { return number(o, name, dst, placementBound(name), clip, w); };
    return num("x", p.x) && num("y", p.y) && num("scaleX", p.scaleX) && num("scaleY", p.scaleY) &&
           num("rotation", p.rotation) && num("alpha", p.alpha) && boolean(o, "visible", p.visible, clip, w);
  }

  bool span(const json& o, Span& s, int states, const std::string& clip, const std::string& w) {
    s = {1, states};
    if (!o.contains("states")) return true;
    const json& v = o["states"];
    if (wholeIn(v, kWholeInt, s.from)) {
      s.to = s.from;
    } else if (!(v.is_array() && v.size() == 2 && wholeIn(v[0], kWholeInt, s.from) && wholeIn(v[1], kWholeInt, s.to))) {
      return fail(clip, w + "states", "must be a state or [first, last]");
    }
    if (s.from < 1 || s.to > states || s.from > s.to)
      return fail(clip, w + "states",
                  "span " + std::to_string(s.from) + ".." + std::to_string(s.to) +
                      " lies outside the clip's states 1.." + std::to_string(states));
    return true;
  }

  bool keys(const json& o, std::vector<Keyframe>& out, const Span& sp, const std::string& clip, const std::string& w) {
    if (!o.contains("keys")) return true;
    if (!o["keys"].is_array()) return fail(clip, w + "keys", "must be a list");
    int i = 0;
    for (const auto& k : o["keys"]) {
      std::string kw = w + "keys[" + std::to_string(i++) + "].";
      if (!allowed(k, clip, kw.substr(0, kw.size() - 1),
                   {"state", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible"}))
        return false;
      Keyframe f;
      if (!k.contains("state") || !wholeIn(k["state"], kWholeInt, f.state))
        return fail(clip, kw + "state", "must be a whole number");
      if (!sp.contains(f.state))
        return fail(clip, kw + "state",
                    "state " + std::to_string(f.state) + " lies outside the span " + std::to_string(sp.from) + ".." +
                        std::to_string(sp.to));
      auto opt = [&](const char* name, std::optional<double>& dst) {
        if (!k.contains(name)) return true;
        double v = 0;
        if (!number(k, name, v, placementBound(name), clip, kw)) return false;
        dst = v;
        return true;
      };
      if (!opt("x", f.x) || !opt("y", f.y) || !opt("scaleX", f.scaleX) || !opt("scaleY", f.scaleY) ||
          !opt("rotation", f.rotation) || !opt("alpha", f.alpha))
        return false;
      if (k.contains("visible")) {
        if (!k["visible"].is_boolean()) return fail(clip, kw + "visible", "must be true or false");
        f.visible = k["visible"].get<bool>();
      }
      out.push_back(f);
    }
    std::sort(out.begin(), out.end(), [](const Keyframe& a, const Keyframe& b) { return a.state < b.state; });
    return true;
  }

  // Packs a colour as 0xRRGGBBAA; the six-digit form is made opaque, so "#ff8000" becomes
  // 0xff8000ff.
  bool color(const std::string& s, uint32_t& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // The digits are checked first because stoul would accept a sign or leading blanks and stop
    // quietly at a bad character. The cast is needed as isxdigit is undefined for negative char
    // values.
    if (!std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
      return false;
    out = uint32_t(std::stoul(s.substr(1), nullptr, 16));
    if (s.size() == 7) out = (out << 8) | 0xFF;
    return true;
  }

  bool textDef(const json& o, TextDef& t, const std::string& clip, const std::string& w, const std::string& defaultFont,
               const std::string& fontDir) {
    if (!allowed(o, clip, w.substr(0, w.size() - 1),
                 {"font", "size", "color", "align", "width", "height", "bold", "value"}))
      return false;
    t.font = defaultFont;
    std::string col = "#ffffffff", align = "left";
    if (!text(o, "font", t.font, clip, w) || !integer(o, "size", t.size, kTextSize, clip, w) ||
        !text(o, "color", col, clip, w) || !text(o, "align", align, clip, w) ||
        !number(o, "width", t.width, kTextBox, clip, w) || !number(o, "height", t.height, kTextBox, clip, w) ||
        !boolean(o, "bold", t.bold, clip, w) || !text(o, "value", t.value, clip, w))
      return false;
    if (!color(col, t.color)) return fail(clip, w + "color", "must be #RRGGBB or #RRGGBBAA");
    if (align == "left") t.align = TextAlign::Left;
    else if (align == "center") t.align = TextAlign::Center;
    else if (align == "right") t.align = TextAlign::Right;
    else return fail(clip, w + "align", "must be left, center or right");
    if (t.font.empty()) return fail(clip, w + "font", "no font given and no default font");
    if (std::string why = fontFault(t.font, fontDir, fonts_); !why.empty()) return fail(clip, w + "font", why);
    return true;
  }

  // Returns the shared picture for a name, loading it on first use; null means the fault is
  // already recorded. Two pieces of art naming one file hold the same Picture, so it is decoded
  // and kept once per load.
  std::shared_ptr<Picture> picture(const std::string& name, const std::string& clip, const std::string& w) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    if (!staysInside(name)) {
      fail(clip, w, "picture '" + name + "' must lie inside the art folder");
      return nullptr;
    }
    std::string why;
    auto p = prerendered_ ? prerendered_->load(name, &why) : Picture::load(artDir_ + "/" + name, &why);
    if (!p) {
      fail(clip, w, "picture '" + name + "': " + why);
      return nullptr;
    }
    pictures_[name] = p;
    return p;
  }

  bool readClass(const std::string& name, const json& o, ClipClass& c, const std::string& defaultFont,
                 const std::string& fontDir) {
    if (!allowed(o, name, "", {"states", "labels", "code", "autoplay", "art", "children"})) return false;
    c.name = name;
    c.file = file_;
    if (!integer(o, "states", c.states, kStates, name, "") || !text(o, "code", c.code, name, "") ||
        !boolean(o, "autoplay", c.autoplay, name, ""))
      return false;
    if (o.contains("labels")) {
      if (!o["labels"].is_object()) return fail(name, "labels", "must be an object of label: state");
      for (const auto& [label, st] : o["labels"].items()) {
        int s = 0;
        if (!wholeIn(st, kWholeInt, s)) return fail(name, "labels." + label, "must be a whole number");
        if (s < 1 || s > c.states)
          return fail(name, "labels." + label,
                      "state " + std::to_string(s) + " does not exist (the clip has " + std::to_string(c.states) + ")");
        if (c.labelsByState.count(s))
          return fail(name, "labels." + label, "state " + std::to_string(s) + " already has a label");
        c.labelsByState[s] = label;
        c.stateByLabel[label] = s;
      }
    }
    if (o.contains("art")) {
      if (!o["art"].is_array()) return fail(name, "art", "must be a list");
      int i = 0;
      for (const auto& a : o["art"]) {
        std::string w = "art[" + std::to_string(i++) + "]";
        if (!allowed(
                a, name, w,
                {"picture", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible", "states", "keys", "anchor"}))
          return false;
        ArtDef d;
        if (!a.contains("picture") || !a["picture"].is_string())
          return fail(name, w + ".picture", "must name a picture file");
        d.file = a["picture"].get<std::string>();
        std::string anchor = "topleft";
        if (!placement(a, d.at, name, w + ".") || !span(a, d.span, c.states, name, w + ".") ||
            !keys(a, d.keys, d.span, name, w + ".") || !text(a, "anchor", anchor, name, w + "."))
          return false;
        d.picture = picture(d.file, name, w + ".picture");
        if (!d.picture) return false;
        if (anchor == "center") {
          // The picture's centre sits on the given point; scaling and rotation turn about the clip origin.
          d.at.x -= d.picture->width() / 2 * d.at.scaleX;
          d.at.y -= d.picture->height() / 2 * d.at.scaleY;
        } else if (anchor != "topleft") {
          return fail(name, w + ".anchor", "must be topleft or center");
        }
        c.art.push_back(std::move(d));
      }
    }
    if (o.contains("children")) {
      if (!o["children"].is_array()) return fail(name, "children", "must be a list");
      int i = 0;
      for (const auto& ch : o["children"]) {
        std::string w = "children[" + std::to_string(i++) + "]";
        if (!allowed(ch, name, w,
                     {"name", "class", "text", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible", "states",
                      "keys"}))
          return false;
        ChildDef d;
        if (!ch.contains("name") || !ch["name"].is_string() || ch["name"].get<std::string>().empty())
          return fail(name, w + ".name", "must be a non-empty instance name");
        d.name = ch["name"].get<std::string>();
        if (d.name.find('.') != std::string::npos) return fail(name, w + ".name", "must not contain '.'");
        w = w + "(" + d.name + ")";
        if (!text(ch, "class", d.className, name, w + ".") || !placement(ch, d.at, name, w + ".") ||
            !span(ch, d.span, c.states, name, w + ".") || !keys(ch, d.keys, d.span, name, w + "."))
          return false;
        if (ch.contains("text")) {
          TextDef t;
          if (!textDef(ch["text"], t, name, w + ".text.", defaultFont, fontDir)) return false;
          d.text = t;
        }
        if (d.className.empty() == !d.text) return fail(name, w, "needs exactly one of 'class' and 'text'");
        // Lookups by name find one clip: two children of one name may not live at the same time.
        for (size_t j = 0; j < c.children.size(); ++j) {
          const ChildDef& o = c.children[j];
          if (o.name != d.name || o.span.to < d.span.from || d.span.to < o.span.from) continue;
          return fail(name, w + ".states",
                      "states " + std::to_string(d.span.from) + ".." + std::to_string(d.span.to) + " overlap " +
                          "children[" + std::to_string(j) + "](" + o.name + ") in states " +
                          std::to_string(o.span.from) + ".." + std::to_string(o.span.to) +
                          ": two children of one name at once");
        }
        c.children.push_back(std::move(d));
      }
    }
    return true;
  }

 private:
  std::string file_;
  const std::string& artDir_;
  const PrerenderedArt* prerendered_;
  std::map<std::string, std::shared_ptr<Picture>>& pictures_;
  FontChecks& fonts_;
  AssetError error_;
};

bool readJson(const fs::path& path, json& out, AssetError* error) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!readAssetFile(path.string(), kMaxClipFileBytes, &bytes, &why)) {
    *error = {path.string(), "", "", why};
    return false;
  }
  try {
    out = json::parse(bytes.begin(), bytes.end());
  } catch (const json::exception& e) {
    // Not only syntax errors: a number too large for a double ends the parse with out_of_range.
    *error = {path.string(), "", "", std::string("is not valid JSON: ") + e.what()};
    return false;
  }
  return true;
}

}  // namespace

bool AssetLibrary::load(const std::string& dir, const CodeClasses& code, AssetError* error) {
  AssetError scratch;
  if (!error) error = &scratch;
  dir_ = dir;
  code_ = &code;
  classes_.clear();
  fs::path clipDir = fs::path(dir) / "clips";
  std::error_code ec;
  if (!fs::is_directory(clipDir, ec)) {
    *error = {clipDir.string(), "", "", "no clips folder"};
    return false;
  }
  std::string artDir = (fs::path(dir) / "art").string();
  PrerenderedArt art;
  artDensity_ = 0;
  if (prerendered_) {
    if (!art.open(prerenderedDir_.empty() ? dir : prerenderedDir_, wantedScale_, error)) return false;
    artDir = art.folder();
    artDensity_ = art.density();
  }
  artDir_ = artDir;
  std::string fontDir = (fs::path(dir) / "fonts").string();
  FontChecks fonts;

  // The view's settings first: the default font is needed by the text fields of every class.
  fs::path stagePath = clipDir / kStageFile;
  if (fs::exists(fs::symlink_status(stagePath, ec))) {  // a link to nothing is read, and named as missing
    json s;
    if (!readJson(stagePath, s, error)) return false;
    std::map<std::string, std::shared_ptr<Picture>> none;
    FileReader r(stagePath.string(), artDir, nullptr, none, fonts);
    if (!r.allowed(s, "", "", {"width", "height", "rate", "root", "font"}) ||
        !r.number(s, "width", settings_.width, kViewSide, "", "") ||
        !r.number(s, "height", settings_.height, kViewSide, "", "") ||
        !r.integer(s, "rate", settings_.rate, kRate, "", "") || !r.text(s, "root", settings_.root, "", "") ||
        !r.text(s, "font", settings_.font, "", "")) {
      *error = r.error();
      return false;
    }
    if (std::string why = settings_.font.empty() ? "" : fontFault(settings_.font, fontDir, fonts); !why.empty()) {
      *error = {stagePath.string(), "", "font", why};
      return false;
    }
  }

  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(clipDir, ec))
    if (e.path().extension() == ".json" && e.path().filename() != kStageFile) files.push_back(e.path());
  std::sort(files.begin(), files.end());

  std::map<std::string, std::shared_ptr<Picture>> pictures;
  for (const auto& f : files) {
    json doc;
    if (!readJson(f, doc, error)) return false;
    FileReader r(f.string(), artDir, prerendered_ ? &art : nullptr, pictures, fonts);
    if (!r.allowed(doc, "", "", {"classes"})) {
      *error = r.error();
      return false;
    }
    if (!doc.contains("classes") || !doc["classes"].is_object()) {
      *error = {f.string(), "", "classes", "must be an object of clip classes"};
      return false;
    }
    for (const auto& [name, def] : doc["classes"].items()) {
      if (classes_.count(name)) {
        *error = {f.string(), name, "", "defined twice (also in " + classes_[name]->file + ")"};
        return false;
      }
      auto c = std::make_unique<ClipClass>();
      if (!r.readClass(name, def, *c, settings_.font, fontDir)) {
        *error = r.error();
        return false;
      }
      classes_[name] = std::move(c);
    }
  }

  // The sounds, each decoded once and kept: a file that does not decode would stay silent when first played.
  std::vector<fs::path> sounds;
  for (const auto& e : fs::directory_iterator(fs::path(dir) / "sounds", ec))
    if (e.path().extension() == ".wav") sounds.push_back(e.path());
  std::sort(sounds.begin(), sounds.end());
  sounds_.clear();
  for (const auto& f : sounds) {
    DecodedSound sound;
    if (std::string why = decodeSoundFile(f.string(), &sound); !why.empty()) {
      *error = {f.string(), "", "", why};
      return false;
    }
    sounds_.emplace(f.stem().string(), std::move(sound));
  }

  // Second pass, over the classes together: references, nesting and the children code classes need.
  if (!checkClassGraph(classes_, code, error)) return false;
  if (!settings_.root.empty() && !classes_.count(settings_.root)) {
    *error = {stagePath.string(), "", "root", "no clip class '" + settings_.root + "'"};
    return false;
  }
  return true;
}

// The library keeps ownership: the pointer is good until the next load, which clears the table, or
// until the library goes. An unknown name gives null.
const ClipClass* AssetLibrary::find(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second.get();
}

}  // namespace bg
