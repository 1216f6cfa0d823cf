// readSvgDocument: the XML read by expat, element by element, into a Document. Styles are inherited as the
// elements open, so each shape leaves the reader with its computed style; url(#id) references are names while
// reading (a gradient or clip path may come after its first use) and indices once the whole file is read.
#include <expat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>

#include "platform/render/svg/document.h"
#include "platform/render/svg/path_data.h"

namespace bg::svg {

namespace {

// Deepest nesting of elements read: the painter walks the tree by recursion.
constexpr size_t kMaxDepth = 256;

// What an open element is, which decides what may appear inside it.
enum class Context : unsigned char { Container, Defs, Gradient, ClipPath, Shape, Stop };

// One open element.
struct Frame {
  Context context = Context::Container;
  Node* node = nullptr;  // where a container's children go (a throwaway node inside defs)
  int clip = -1;         // the clip path a ClipPath frame fills
  int gradient = -1;     // the gradient a Gradient frame fills
  Style style;           // what children inherit
};

// The shape elements and whether their outline is closed when made of points.
bool isShape(std::string_view n) {
  return n == "path" || n == "rect" || n == "circle" || n == "ellipse" || n == "polygon" || n == "polyline";
}

// Attributes that change nothing drawn: names and namespace declarations.
bool isInert(std::string_view name) { return name == "id" || name == "xmlns" || name.substr(0, 6) == "xmlns:"; }

bool isSpaceOnly(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

class Reader {
 public:
  explicit Reader(Document* doc) : doc_(doc) {}

  bool read(const std::vector<uint8_t>& bytes, std::string* error) {
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
    if (!parser) return fail(error, "cannot start the XML reader");
    parser_ = parser.get();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &Reader::onStart, &Reader::onEnd);
    XML_SetCharacterDataHandler(parser_, &Reader::onText);
    auto status = XML_Parse(parser_, reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), XML_TRUE);
    if (!error_.empty()) return fail(error, error_);
    if (status != XML_STATUS_OK) {
      return fail(error, "line " + std::to_string(XML_GetCurrentLineNumber(parser_)) +
                             ": not well-formed XML: " + XML_ErrorString(XML_GetErrorCode(parser_)));
    }
    if (!rootSeen_) return fail(error, "no <svg> element");
    return resolve(doc_->root, error);
  }

 private:
  static void onStart(void* self, const XML_Char* name, const XML_Char** attrs) {
    static_cast<Reader*>(self)->start(name, attrs);
  }
  static void onEnd(void* self, const XML_Char*) { static_cast<Reader*>(self)->end(); }
  static void onText(void* self, const XML_Char* s, int len) {
    auto* r = static_cast<Reader*>(self);
    if (!isSpaceOnly(std::string_view(s, size_t(len)))) r->stop("text is not supported");
  }

  static bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
  }

  // Records the first error, with its line, and stops the parser.
  void stop(const std::string& why) {
    if (!error_.empty()) return;
    error_ = "line " + std::to_string(XML_GetCurrentLineNumber(parser_)) + ": " + why;
    XML_StopParser(parser_, XML_FALSE);
  }

  void end() {
    if (!stack_.empty()) stack_.pop_back();
  }

  void start(const char* rawName, const char** attrs) {
    if (!error_.empty()) return;
    std::string_view name(rawName);
    if (stack_.empty()) {
      if (name != "svg" || rootSeen_) return stop("the root element is <" + std::string(name) + ">, not <svg>");
      rootSeen_ = true;
      Frame f{Context::Container, &doc_->root, -1, -1, Style{}};
      if (!readRoot(attrs, &f.style)) return;
      stack_.push_back(std::move(f));
      return;
    }
    if (stack_.size() >= kMaxDepth) return stop("the elements nest too deep");
    Frame& parent = stack_.back();
    auto misplaced = [&] { stop("<" + std::string(name) + "> is not supported where it is"); };
    bool inContainer = parent.context == Context::Container || parent.context == Context::Defs;
    Frame f{parent.context, nullptr, -1, -1, parent.style};
    if (name == "g") {
      if (!inContainer) return misplaced();
      Node* node = childOf(parent);
      if (!readNodeAttributes(name, attrs, node, &f.style, false)) return;
      f.node = node;
    } else if (isShape(name)) {
      if (!inContainer && parent.context != Context::ClipPath) return misplaced();
      Node* node = parent.context == Context::ClipPath ? &doc_->clips[size_t(parent.clip)].shapes.emplace_back()
                                                       : childOf(parent);
      node->shape = true;
      if (!readNodeAttributes(name, attrs, node, &f.style, true)) return;
      node->style = f.style;
      f.context = Context::Shape;
    } else if (name == "defs") {
      if (!inContainer) return misplaced();
      if (!onlyInert(name, attrs)) return;
      f.context = Context::Defs;
      f.node = scratch();
    } else if (name == "linearGradient") {
      if (!inContainer) return misplaced();
      f.context = Context::Gradient;
      f.gradient = int(doc_->gradients.size());
      doc_->gradients.emplace_back();
      if (!readGradient(attrs, &doc_->gradients.back())) return;
    } else if (name == "stop") {
      if (parent.context != Context::Gradient) return misplaced();
      f.context = Context::Stop;
      if (!readStop(attrs, &doc_->gradients[size_t(parent.gradient)])) return;
    } else if (name == "clipPath") {
      if (!inContainer) return misplaced();
      f.context = Context::ClipPath;
      f.clip = int(doc_->clips.size());
      doc_->clips.emplace_back();
      if (!readClipPath(attrs, &doc_->clips.back())) return;
    } else {
      return stop("the element <" + std::string(name) + "> is not supported");
    }
    stack_.push_back(std::move(f));
  }

  // A new child node of a container frame.
  static Node* childOf(Frame& parent) { return &parent.node->children.emplace_back(); }

  // A node that is read and checked but never drawn (the content of defs).
  Node* scratch() { return scratch_.emplace_back(std::make_unique<Node>()).get(); }

  bool unsupported(std::string_view element, std::string_view attr) {
    stop("the attribute " + std::string(attr) + " is not supported on <" + std::string(element) + ">");
    return false;
  }
  bool badValue(std::string_view attr, std::string_view value) {
    stop("cannot read " + std::string(attr) + "=\"" + std::string(value) + "\"");
    return false;
  }

  bool onlyInert(std::string_view element, const char** attrs) {
    for (int i = 0; attrs[i]; i += 2)
      if (!isInert(attrs[i])) return unsupported(element, attrs[i]);
    return true;
  }

  // The name index of url(#id), recorded for resolving once the file is read.
  int nameIndex(const std::string& id) {
    auto [it, added] = names_.emplace(id, int(nameList_.size()));
    if (added) nameList_.push_back(id);
    return it->second;
  }

  // One of the inherited style properties. -1: not a style property; 0: a bad value; 1: read.
  int readStyle(std::string_view n, std::string_view v, Style* s) {
    if (v == "inherit")
      return n == "fill" || n == "stroke" || n.substr(0, 7) == "stroke-" || n == "fill-opacity" || n == "fill-rule" ||
                     n == "clip-rule"
                 ? 1
                 : -1;
    if (n == "fill" || n == "stroke") {
      Paint& p = n == "fill" ? s->fill : s->stroke;
      std::string id;
      if (v == "none") p = Paint{};
      else if (readUrl(v, &id)) p = Paint{Paint::Kind::Gradient, {}, nameIndex(id)};
      else if (readColour(v, &p.colour)) p.kind = Paint::Kind::Colour, p.gradient = -1;
      else return 0;
      return 1;
    }
    if (n == "fill-opacity") return readOpacity(v, &s->fillOpacity);
    if (n == "stroke-opacity") return readOpacity(v, &s->strokeOpacity);
    if (n == "stroke-width") return readLength(v, &s->strokeWidth) && s->strokeWidth >= 0;
    if (n == "stroke-miterlimit") return readLength(v, &s->miterLimit) && s->miterLimit >= 1;
    if (n == "stroke-dashoffset") return readLength(v, &s->dashOffset);
    if (n == "stroke-linecap") {
      if (v == "butt") s->cap = LineCap::Butt;
      else if (v == "round") s->cap = LineCap::Round;
      else if (v == "square") s->cap = LineCap::Square;
      else return 0;
      return 1;
    }
    if (n == "stroke-linejoin") {
      if (v == "miter") s->join = LineJoin::Miter;
      else if (v == "round") s->join = LineJoin::Round;
      else if (v == "bevel") s->join = LineJoin::Bevel;
      else return 0;
      return 1;
    }
    if (n == "fill-rule" || n == "clip-rule") {
      bool& evenOdd = n == "fill-rule" ? s->fillEvenOdd : s->clipEvenOdd;
      if (v != "nonzero" && v != "evenodd") return 0;
      evenOdd = v == "evenodd";
      return 1;
    }
    if (n == "stroke-dasharray") return readDashes(v, &s->dashes);
    return -1;
  }

  // A dash array: "none", or lengths none negative; an odd count is repeated, all zero is solid.
  static bool readDashes(std::string_view v, std::vector<double>* dashes) {
    dashes->clear();
    if (v == "none") return true;
    if (!readNumbers(v, dashes)) return false;
    double sum = 0;
    for (double d : *dashes) {
      if (d < 0) return false;
      sum += d;
    }
    if (sum == 0) dashes->clear();
    if (dashes->size() % 2 != 0) dashes->insert(dashes->end(), dashes->begin(), dashes->end());
    return true;
  }

  // The root's size, view box and inherited style.
  bool readRoot(const char** attrs, Style* style) {
    bool hasW = false, hasH = false, hasView = false;
    for (int i = 0; attrs[i]; i += 2) {
      std::string_view n = attrs[i], v = attrs[i + 1];
      if (isInert(n) || n == "version") continue;
      if (n == "width") {
        if (!readLength(v, &doc_->width) || doc_->width <= 0) return badValue(n, v);
        hasW = true;
      } else if (n == "height") {
        if (!readLength(v, &doc_->height) || doc_->height <= 0) return badValue(n, v);
        hasH = true;
      } else if (n == "viewBox") {
        std::vector<double> box;
        if (!readNumbers(v, &box) || box.size() != 4 || box[2] <= 0 || box[3] <= 0) return badValue(n, v);
        doc_->viewX = box[0], doc_->viewY = box[1], doc_->viewW = box[2], doc_->viewH = box[3];
        hasView = true;
      } else if (n == "preserveAspectRatio") {
        // The default, centred and fitted whole, is the one the painter knows.
        if (v != "xMidYMid meet" && v != "xMidYMid") return badValue(n, v);
      } else if (n == "opacity") {
        if (!readOpacity(v, &doc_->root.opacity)) return badValue(n, v);
      } else {
        int r = readStyle(n, v, style);
        if (r < 0) return unsupported("svg", n);
        if (r == 0) return badValue(n, v);
      }
    }
    if (!hasView && (!hasW || !hasH)) {
      stop("the <svg> element has neither a width and height nor a viewBox");
      return false;
    }
    if (!hasW) doc_->width = doc_->viewW;
    if (!hasH) doc_->height = doc_->viewH;
    if (!hasView) doc_->viewW = doc_->width, doc_->viewH = doc_->height;
    return true;
  }

  // A group's or shape's attributes: its transform, opacity, clip path, style and, for a shape, its outline.
  bool readNodeAttributes(std::string_view element, const char** attrs, Node* node, Style* style, bool shape) {
    std::map<std::string_view, double> geometry;
    std::string_view d, points;
    bool hasD = false, hasPoints = false;
    for (int i = 0; attrs[i]; i += 2) {
      std::string_view n = attrs[i], v = attrs[i + 1];
      if (isInert(n)) continue;
      if (n == "transform") {
        if (!readTransform(v, &node->transform)) return badValue(n, v);
      } else if (n == "opacity") {
        if (!readOpacity(v, &node->opacity)) return badValue(n, v);
      } else if (n == "clip-path") {
        std::string id;
        if (v == "none") continue;
        if (!readUrl(v, &id)) return badValue(n, v);
        node->clip = nameIndex(id);
      } else if (shape && element == "path" && n == "d") {
        d = v, hasD = true;
      } else if (shape && (element == "polygon" || element == "polyline") && n == "points") {
        points = v, hasPoints = true;
      } else if (shape && isGeometry(element, n)) {
        double len = 0;
        if (!readLength(v, &len)) return badValue(n, v);
        geometry[n] = len;
      } else {
        int r = readStyle(n, v, style);
        if (r < 0) return unsupported(element, n);
        if (r == 0) return badValue(n, v);
      }
    }
    if (!shape) return true;
    std::string why;
    auto at = [&](std::string_view k) { return geometry.count(k) ? geometry[k] : 0.0; };
    if (element == "path") {
      if (hasD && !readPathData(d, &node->path, &why)) return stopWith(why);
    } else if (element == "polygon" || element == "polyline") {
      if (hasPoints && !readPoints(points, element == "polygon", &node->path, &why)) return stopWith(why);
    } else if (element == "rect") {
      double w = at("width"), h = at("height");
      // rx alone rounds both ways, as does ry alone; neither reaches past half a side.
      bool hasRx = geometry.count("rx") != 0, hasRy = geometry.count("ry") != 0;
      double rx = hasRx ? at("rx") : at("ry"), ry = hasRy ? at("ry") : at("rx");
      if (w < 0 || h < 0 || rx < 0 || ry < 0) return stopWith("a <rect> with a negative size");
      if (w > 0 && h > 0) node->path = rectPath(at("x"), at("y"), w, h, std::min(rx, w / 2), std::min(ry, h / 2));
    } else if (element == "circle") {
      double r = at("r");
      if (r < 0) return stopWith("a <circle> with a negative radius");
      if (r > 0) node->path = ellipsePath(at("cx"), at("cy"), r, r);
    } else {
      double rx = at("rx"), ry = at("ry");
      if (rx < 0 || ry < 0) return stopWith("an <ellipse> with a negative radius");
      if (rx > 0 && ry > 0) node->path = ellipsePath(at("cx"), at("cy"), rx, ry);
    }
    return true;
  }

  bool stopWith(const std::string& why) {
    stop(why);
    return false;
  }

  static bool isGeometry(std::string_view element, std::string_view n) {
    if (element == "rect") return n == "x" || n == "y" || n == "width" || n == "height" || n == "rx" || n == "ry";
    if (element == "circle") return n == "cx" || n == "cy" || n == "r";
    if (element == "ellipse") return n == "cx" || n == "cy" || n == "rx" || n == "ry";
    return false;
  }

  // Records a gradient's or clip path's id; two definitions of one id are refused.
  bool define(std::map<std::string, int>& ids, std::string_view id, int index) {
    if (!ids.emplace(std::string(id), index).second) {
      stop("the id \"" + std::string(id) + "\" is defined twice");
      return false;
    }
    return true;
  }

  bool readGradient(const char** attrs, Gradient* g) {
    // Without gradientUnits, the ends are fractions of the shape's box: (0%, 0%) to (100%, 0%) unless told.
    bool percentEnds = false;
    for (int i = 0; attrs[i]; i += 2) {
      std::string_view n = attrs[i], v = attrs[i + 1];
      if (n == "id") {
        if (!define(gradientIds_, v, int(doc_->gradients.size()) - 1)) return false;
      } else if (n == "x1" || n == "y1" || n == "x2" || n == "y2") {
        double value = 0;
        bool percent = false;
        if (!readNumberOrPercent(v, &value, &percent)) return badValue(n, v);
        (n == "x1" ? g->x1 : n == "y1" ? g->y1 : n == "x2" ? g->x2 : g->y2) = value;
        percentEnds = percentEnds || percent;
      } else if (n == "gradientUnits") {
        if (v != "userSpaceOnUse" && v != "objectBoundingBox") return badValue(n, v);
        g->userSpace = v == "userSpaceOnUse";
      } else if (n == "gradientTransform") {
        if (!readTransform(v, &g->transform)) return badValue(n, v);
      } else if (n == "spreadMethod") {
        if (v != "pad") return badValue(n, v);
      } else if (!isInert(n)) {
        return unsupported("linearGradient", n);
      }
    }
    // A percentage in user space is a share of the view: not part of our subset.
    if (g->userSpace && percentEnds) return stopWith("a userSpaceOnUse gradient with percentages");
    return true;
  }

  bool readStop(const char** attrs, Gradient* g) {
    GradientStop s;
    double opacity = 1;
    for (int i = 0; attrs[i]; i += 2) {
      std::string_view n = attrs[i], v = attrs[i + 1];
      bool percent = false;
      if (n == "offset") {
        if (!readNumberOrPercent(v, &s.offset, &percent)) return badValue(n, v);
      } else if (n == "stop-color") {
        if (!readColour(v, &s.colour)) return badValue(n, v);
      } else if (n == "stop-opacity") {
        if (!readOpacity(v, &opacity)) return badValue(n, v);
      } else if (!isInert(n)) {
        return unsupported("stop", n);
      }
    }
    s.offset = std::clamp(s.offset, g->stops.empty() ? 0.0 : g->stops.back().offset, 1.0);
    s.colour.a *= opacity;
    g->stops.push_back(s);
    return true;
  }

  bool readClipPath(const char** attrs, ClipPath* c) {
    for (int i = 0; attrs[i]; i += 2) {
      std::string_view n = attrs[i], v = attrs[i + 1];
      if (n == "id") {
        if (!define(clipIds_, v, int(doc_->clips.size()) - 1)) return false;
      } else if (n == "transform") {
        if (!readTransform(v, &c->transform)) return badValue(n, v);
      } else if (n == "clipPathUnits") {
        if (v != "userSpaceOnUse") return badValue(n, v);
      } else if (!isInert(n)) {
        return unsupported("clipPath", n);
      }
    }
    return true;
  }

  // Name indices turned into gradient and clip path indices, over the drawn tree and the clip paths' shapes.
  bool resolve(Node& node, std::string* error) {
    if (node.clip >= 0) {
      auto it = clipIds_.find(nameList_[size_t(node.clip)]);
      if (it == clipIds_.end())
        return fail(error, "clip-path=\"url(#" + nameList_[size_t(node.clip)] + ")\" names no <clipPath>");
      node.clip = it->second;
    }
    for (Paint* p : {&node.style.fill, &node.style.stroke}) {
      if (p->kind != Paint::Kind::Gradient) continue;
      auto it = gradientIds_.find(nameList_[size_t(p->gradient)]);
      if (it == gradientIds_.end())
        return fail(error, "url(#" + nameList_[size_t(p->gradient)] + ") names no <linearGradient>");
      p->gradient = it->second;
    }
    for (Node& c : node.children)
      if (!resolve(c, error)) return false;
    if (&node == &doc_->root) {
      for (ClipPath& clip : doc_->clips)
        for (Node& s : clip.shapes) {
          // A clip path's shapes are outlines only: their paint does not matter, their own clip is refused.
          s.style.fill = s.style.stroke = Paint{};
          if (s.clip >= 0) return fail(error, "a clip path's shape with its own clip-path is not supported");
          // The painter clips by one outline with one rule.
          if (s.style.clipEvenOdd != clip.shapes.front().style.clipEvenOdd)
            return fail(error, "a clip path whose shapes differ in clip-rule is not supported");
        }
    }
    return true;
  }

  Document* doc_;
  XML_Parser parser_ = nullptr;
  std::string error_;
  std::vector<Frame> stack_;
  std::vector<std::unique_ptr<Node>> scratch_;
  std::map<std::string, int> names_, gradientIds_, clipIds_;
  std::vector<std::string> nameList_;
  bool rootSeen_ = false;
};

}  // namespace

bool readSvgDocument(const std::vector<uint8_t>& bytes, Document* doc, std::string* error) {
  *doc = Document();
  Reader r(doc);
  return r.read(bytes, error);
}

}  // namespace bg::svg
