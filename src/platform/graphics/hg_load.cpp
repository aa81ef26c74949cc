#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graphics/console.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/hg_file_format.h"
#include "platform/graphics/model.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/style_bounds.h"
#include "platform/graphics/units.h"
#include "platform/graphics/value_check.h"
#include "platform/graphics/world.h"
#include "platform/value/error.h"
#include "platform/value/mat_file.h"
#include "platform/value/text_number.h"

namespace calvian::hg {

using val::Value;

namespace {

// No window of the program nests objects anywhere near this deep; a file that does is refused
// before deleting or walking its tree could exhaust the stack.
constexpr std::size_t kMaxTreeDepth = 64;

// A dimension of a stored matrix is at most the count of numbers in its group, or this much for
// a group of few numbers (empty matrices of 0 x n or n x 0).
constexpr double kMaxEmptyDimension = 65536.0;

[[noreturn]] void corrupt(const std::filesystem::path& file, const std::string& why) {
  throw Error("hgload: '" + file.string() + "' is not a readable graphics file (" + why + ")");
}

bool isWhole(double x) {
  return std::isfinite(x) && x == std::floor(x);
}

// Whether x is a whole number from first to last.
bool isWholeIn(double x, double first, double last) {
  return isWhole(x) && x >= first && x <= last;
}

// The values of one group, one per object row.
std::vector<Value> decodeGroup(const Value& props, std::size_t i, std::size_t count,
                               const std::filesystem::path& file) {
  const std::string kind = props.field("kind", i).str();
  const Value& data = props.field("data", i);
  const Value& sizes = props.field("sizes", i);
  std::vector<Value> out;
  out.reserve(count);
  if (kind == "num") {
    if (!data.isNumeric() || sizes.numel() != 2 * count) corrupt(file, "bad numeric group");
    const auto nums = data.numbers();
    // Whole dimensions of bounded size: their product is exact in a double and cannot wrap.
    const double largest = std::max(static_cast<double>(nums.size()), kMaxEmptyDimension);
    std::size_t at = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const double r = sizes.number(k), c = sizes.number(count + k);
      if (!isWholeIn(r, 0, largest) || !isWholeIn(c, 0, largest) ||
          r * c > static_cast<double>(nums.size() - at))
        corrupt(file, "bad numeric sizes");
      const auto len = static_cast<std::size_t>(r * c);
      out.push_back(Value::matrix(static_cast<std::size_t>(r), static_cast<std::size_t>(c),
                                  nums.subspan(at, len)));
      at += len;
    }
  } else if (kind == "text") {
    const std::u16string chars = data.isChar() ? data.utf16() : std::u16string();
    if (sizes.numel() != count) corrupt(file, "bad text group");
    std::size_t at = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const double len = sizes.number(k);
      if (!isWholeIn(len, 0, static_cast<double>(chars.size() - at)))
        corrupt(file, "bad text lengths");
      out.push_back(Value::fromUtf16(chars.substr(at, static_cast<std::size_t>(len))));
      at += static_cast<std::size_t>(len);
    }
  } else if (kind == "cell") {
    if (!data.isCell() || data.numel() != count) corrupt(file, "bad cell group");
    for (const Value& v : data.cells()) out.push_back(v);
  } else {
    corrupt(file, "unknown group kind '" + kind + "'");
  }
  return out;
}

void destroyTree(Object& o) {
  for (Handle h : o.childHandles())
    if (Object* c = world().find(h)) destroyTree(*c);
  if (Object* p = world().find(o.parent)) detail::unlinkChild(*p, o.handle);
  world().destroy(o.handle);
}

// Farther than this from the window's corner, an axes box could not be shown on any screen.
constexpr double kMaxAxesPixels = 1 << 20;

// Whether the box and view of loaded axes can be drawn: a Position that lies within reach of the
// window in pixels, with no negative size.
bool drawablePosition(const Object& axes) {
  const StoredValue v = axes.findValue(prop::Position);
  if (!v) return true;
  const auto ref = referenceSize(axes.handle);
  const Rect4 px = rectToPixels({v->number(0), v->number(1), v->number(2), v->number(3)},
                                unitFromWord(detail::word(axes, prop::Units)), ref[0], ref[1]);
  for (double c : px)
    if (!(std::abs(c) <= kMaxAxesPixels)) return false;
  return px[2] >= 0 && px[3] >= 0;
}

// Gives axes their default box, expressed in their own units.
void resetPosition(Object& axes) {
  axes.eraseValue(prop::Position);
  const Unit unit = unitFromWord(detail::word(axes, prop::Units));
  if (unit == Unit::Normalized) return;
  const StoredValue d = detail::storedOrDefault(axes, prop::Position);
  const auto ref = referenceSize(axes.handle);
  const Rect4 r =
      rectFromPixels(rectToPixels({d->number(0), d->number(1), d->number(2), d->number(3)},
                                  Unit::Normalized, ref[0], ref[1]),
                     unit, ref[0], ref[1]);
  if (std::all_of(r.begin(), r.end(), [](double c) { return std::isfinite(c); }))
    axes.storeValue(prop::Position, Value::row({r[0], r[1], r[2], r[3]}));
}

// A property whose value in the file could not be drawn: an axes box or view, or a style size
// beyond what the dialogs offer (`value`).
struct Reset {
  Object* object;
  PropId id;
  double value = 0;
  Type type = object->type;  // the object may be kept as a row once reset
};

// The largest value the dialogs offer for a style size of an object of `type`; 0 for any other
// property, and for a text's font size: a text of the plan keeps its size in the plan's units, its
// font size following the zoom (the size chosen in the dialog times the zoom's scale), so a text
// placed or saved deep in a zoom is larger than any size the dialogs offer and is kept as it is.
double largestStyleSize(Type type, PropId id) {
  if (type == Type::Text && id == prop::FontSize) return 0;
  switch (id) {
    case prop::MarkerSize:
      return kLargestMarkerSize;
    case prop::LineWidth:
      return kLargestLineWidth;
    case prop::FontSize:
      return kLargestFontSize;
    default:
      return 0;
  }
}

// Axes whose box or view was out of range in the file take the defaults, so that the drawing
// they hold is shown. Runs once every property is in place: the box is judged in its units.
void resetUndrawableAxes(const std::vector<Object*>& objects, std::vector<Reset>& resets) {
  for (Object* o : objects)
    if (o->type == Type::Axes && !drawablePosition(*o)) resets.push_back({o, prop::Position});
  for (const Reset& r : resets) {
    if (r.id == prop::Position)
      resetPosition(*r.object);
    else
      r.object->eraseValue(r.id);
  }
}

// What the name of a group of the file stands for: application data, a handle property, or a
// property looked up once per object type.
class GroupName {
 public:
  explicit GroupName(const std::string& name) : name_(name) {
    appData_ = name.starts_with(detail::kAppDataPrefix);
    handle_ = !appData_ && name.starts_with(detail::kHandlePrefix);
    prop_ = handle_ ? name.substr(std::string_view(detail::kHandlePrefix).size()) : name;
  }
  bool appData() const { return appData_; }
  std::string appDataName() const {
    return name_.substr(std::string_view(detail::kAppDataPrefix).size());
  }
  bool handle() const { return handle_; }
  // The property of the type, or none when this version does not know it.
  const PropertyDef* def(Type type) {
    auto& [looked, d] = defs_[static_cast<std::size_t>(type)];
    if (!looked) {
      d = typeTable(type).tryLookup(prop_);
      if (d && d->name != prop_) d = nullptr;
      looked = true;
    }
    return d;
  }

 private:
  const std::string& name_;
  bool appData_ = false, handle_ = false;
  std::string prop_;
  std::array<std::pair<bool, const PropertyDef*>, kTypeCount> defs_{};
};

// Room in each object for the values the file gives it, made once rather than grown value by
// value: the groups of properties kept in the object's values (not the typed members, the
// application data or the callbacks), counted per row.
void reserveValues(const Value& props, const std::vector<Object*>& objects) {
  std::vector<std::uint32_t> count(objects.size(), 0);
  for (std::size_t g = 0; g < props.numel(); ++g) {
    const std::string name = props.field("name", g).str();
    if (name == "Tag" || name == "UserData" || name == "Visible" || name == "Selected" ||
        name == "HandleVisibility" || name.starts_with(detail::kAppDataPrefix) ||
        name.ends_with("Fcn") || name == "Callback")
      continue;
    const Value& rows = props.field("objects", g);
    if (!rows.isNumeric()) continue;  // refused when the group is read
    for (double row : rows.numbers())
      if (isWholeIn(row, 1, static_cast<double>(objects.size())))
        ++count[static_cast<std::size_t>(row) - 1];
  }
  // A file naming one object many times in a group gives it no more room than its type has
  // properties.
  for (std::size_t i = 0; i < objects.size(); ++i)
    objects[i]->values.reserve(
        std::min<std::size_t>(count[i], typeTable(objects[i]->type).defs().size()));
}

// Whether a value read for a callback can be one: a text of one row, or nothing.
bool callbackText(const Value& v) {
  return (v.isChar() && v.rows() <= 1) || (v.isEmpty() && (v.isChar() || v.isDouble()));
}

// Stores a loaded value without the side effects of set(): the file holds a consistent state.
// Every value is checked as set() checks it, the typed members and the callbacks too, so a
// damaged file is refused rather than read as something it does not say. An axes box or view
// that cannot be drawn is left for resetUndrawableAxes.
void applyLoaded(Object& o, GroupName& name, Value v, const std::vector<Object*>& objects,
                 std::vector<Reset>& resets) {
  if (name.appData()) {
    o.appDataToChange().emplace_back(name.appDataName(), std::move(v));
    return;
  }
  const bool isHandle = name.handle();
  const PropertyDef* d = name.def(o.type);
  if (!d) return;  // a property this version does not know
  if (isHandle) {
    // Another object of the file, named by its row.
    const double row = v.isNumeric() && v.numel() == 1 ? v.number(0) : 0;
    if (d->kind != PropKind::Handle || !isWholeIn(row, 1, static_cast<double>(objects.size())))
      throw Error(badValueMessage(o.type, *d, "must name an object of the file"));
    o.storeValue(d->id, Value(objects[static_cast<std::size_t>(row) - 1]->handle));
    return;
  }
  switch (d->id) {
    case prop::Tag:
      o.tag = checkValue(o.type, *d, v).str();
      return;
    case prop::UserData:
      o.userData = std::move(v);
      return;
    case prop::Visible:
      o.visible = checkValue(o.type, *d, v).isText("on");
      return;
    case prop::Selected:
      o.selected = checkValue(o.type, *d, v).isText("on");
      return;
    case prop::HandleVisibility: {
      const Value word = checkValue(o.type, *d, v);
      o.handleVisibility = word.isText("on")         ? HandleVisibility::On
                           : word.isText("callback") ? HandleVisibility::Callback
                                                     : HandleVisibility::Off;
      return;
    }
    default:
      break;
  }
  if (d->kind == PropKind::Callback) {
    if (!callbackText(v)) throw Error(badValueMessage(o.type, *d, "must be a text"));
    o.storeCallback(d->id, Callback::text(v.isChar() ? v.str() : std::string()));
    return;
  }
  if (d->readOnly() || d->kind == PropKind::Handle || d->kind == PropKind::Handles) return;
  if (o.type == Type::Axes && (d->id == prop::Position || d->id == prop::View)) {
    try {
      o.storeValue(d->id, checkValue(o.type, *d, v));
    } catch (const Error&) {
      resets.push_back({&o, d->id});
    }
    return;
  }
  Value checked = checkValue(o.type, *d, v);
  if (const double largest = largestStyleSize(o.type, d->id); largest > 0 && checked.isNumeric() &&
                                                              checked.numel() == 1 &&
                                                              !(checked.number(0) <= largest)) {
    resets.push_back({&o, d->id, checked.number(0)});
    return;
  }
  o.storeValue(d->id, std::move(checked));
}

// What the tree of the file gives each object: its type, the row of its parent (0 for the top
// object, which lies under the object it is loaded into) and its label role.
struct TreeRow {
  Type type;
  std::size_t parent;
  LabelRole role;
};

std::vector<TreeRow> readTree(const Value& tree, const std::vector<Type>& typeOfCode, Type topType,
                              const std::filesystem::path& file) {
  const std::size_t n = tree.rows();
  if (n == 0 || tree.cols() != 3) corrupt(file, "empty or malformed tree");
  std::vector<TreeRow> rows;
  rows.reserve(n);
  std::vector<std::size_t> depth;
  depth.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double code = tree.number(i, 0), p = tree.number(i, 1), role = tree.number(i, 2);
    if (!isWholeIn(code, 0, static_cast<double>(typeOfCode.size()) - 1))
      corrupt(file, "bad type number");
    // The first row is the top object; every other names an earlier row as its parent.
    if (i == 0 ? p != 0 : !isWholeIn(p, 1, static_cast<double>(i))) corrupt(file, "bad parent row");
    if (!isWholeIn(role, 0, 4)) corrupt(file, "bad label role");
    const auto parent = static_cast<std::size_t>(p);
    depth.push_back(i == 0 ? 0 : depth[parent - 1] + 1);
    if (depth.back() > kMaxTreeDepth) corrupt(file, "objects nested too deep");
    const Type type = typeOfCode[static_cast<std::size_t>(code)];
    const Type ownerType = i == 0 ? topType : rows[parent - 1].type;
    if (!canBeChildOf(type, ownerType))
      corrupt(file, std::string("a ") + typeName(type) + " under a " + typeName(ownerType));
    rows.push_back({type, parent, static_cast<LabelRole>(static_cast<int>(role))});
  }
  return rows;
}

// What the file says of an object: whole, or one of the plan's points, with a height or without.
constexpr std::uint8_t kWhole = 0, kFlatPoint = 1, kRaisedPoint = 2;

// Which objects of the file are the points of the plan, kept as the rows of batches as the import
// keeps them: lines of a single vertex (XData and YData a single number each, ZData one or none)
// with no children and no label role. Whatever else a point holds its row's record keeps; the
// handles it names are those of the file's objects, each made before any value is read.
std::vector<std::uint8_t> keptAsRows(const std::vector<TreeRow>& rows, const Value& props) {
  const std::size_t n = rows.size();
  std::vector<bool> may(n, false);
  for (std::size_t i = 1; i < n; ++i)
    may[i] = rows[i].type == Type::Line && rows[i].role == LabelRole::None;
  for (std::size_t i = 1; i < n; ++i)
    if (rows[i].parent > 0) may[rows[i].parent - 1] = false;
  // Whether each object is given its XData (bit 1), YData (bit 2) and ZData (bit 4) as single
  // numbers.
  std::vector<std::uint8_t> single(n, 0);
  for (std::size_t g = 0; g < props.numel(); ++g) {
    const std::string groupName = props.field("name", g).str();
    GroupName name(groupName);
    if (name.appData()) continue;
    const Value& named = props.field("objects", g);
    if (!named.isNumeric()) continue;  // refused when the group is read
    const PropertyDef* d = name.def(Type::Line);
    if (!d || (d->id != prop::XData && d->id != prop::YData && d->id != prop::ZData)) continue;
    const std::uint8_t bit = d->id == prop::XData ? 1 : d->id == prop::YData ? 2 : 4;
    const bool numbers = !name.handle() && props.field("kind", g).str() == "num";
    const Value& sizes = props.field("sizes", g);
    const std::size_t count = named.numel();
    for (std::size_t k = 0; k < count; ++k) {
      const double row = named.number(k);
      if (!isWholeIn(row, 1, static_cast<double>(n))) continue;  // refused when the group is read
      const auto i = static_cast<std::size_t>(row) - 1;
      if (!may[i]) continue;
      const bool one = numbers && sizes.numel() == 2 * count && sizes.number(k) == 1 &&
                       sizes.number(count + k) == 1;
      if (one) {
        single[i] |= bit;
      } else {
        may[i] = false;
      }
    }
  }
  std::vector<std::uint8_t> kept(n, kWhole);
  for (std::size_t i = 1; i < n; ++i)
    if (may[i] && (single[i] & 3) == 3) kept[i] = single[i] & 4 ? kRaisedPoint : kFlatPoint;
  return kept;
}

// The points of each parent, those with a height and those without apart, in the order of the
// file: each such set takes serials one after another and makes one batch (or more, when its
// looks are too many for one), wherever other objects lie between its points.
std::vector<std::vector<std::size_t>> pointSets(const std::vector<TreeRow>& rows,
                                                const std::vector<std::uint8_t>& kept,
                                                std::vector<std::uint32_t>& setOf) {
  std::vector<std::vector<std::size_t>> sets;
  std::unordered_map<std::size_t, std::uint32_t> byKey;  // parent's place, twice, and the kind
  setOf.assign(rows.size(), 0);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (kept[i] == kWhole) continue;
    const auto [it, added] = byKey.try_emplace(2 * rows[i].parent + (kept[i] == kRaisedPoint),
                                               static_cast<std::uint32_t>(sets.size()));
    if (added) sets.emplace_back();
    sets[it->second].push_back(i);
    setOf[i] = it->second;
  }
  return sets;
}

}  // namespace

Handle hgload(const std::filesystem::path& file, Handle parent) {
  val::MatVariables vars = val::loadMat(file);
  const Value* format = val::findVariable(vars, detail::kVarFormat);
  const Value* types = val::findVariable(vars, detail::kVarTypes);
  const Value* tree = val::findVariable(vars, detail::kVarTree);
  // The groups' data are let go as they are read into the objects.
  Value* props = nullptr;
  for (auto& [name, value] : vars)
    if (name == detail::kVarProps && !props) props = &value;
  if (!format || !format->isText(detail::kHgFormat) || !types || !tree || !props)
    corrupt(file, "missing or unknown format");
  if (!types->isCell() || !tree->isNumeric() || !props->isStruct()) corrupt(file, "bad variables");
  std::vector<Type> typeOfCode;
  for (const std::string& name : types->cellTexts()) {
    const auto t = typeFromName(name);
    if (!t) corrupt(file, "unknown object type '" + name + "'");
    typeOfCode.push_back(*t);
  }
  World& w = world();
  Object& top = w.require(parent);
  const std::vector<TreeRow> rows = readTree(*tree, typeOfCode, top.type, file);
  const std::size_t n = rows.size();
  // The objects kept as rows are read into objects of their own, which no world holds, at serials
  // given to no object; they become rows once every value is in place.
  const std::vector<std::uint8_t> asRows = keptAsRows(rows, *props);
  std::vector<std::uint32_t> setOf;
  const std::vector<std::vector<std::size_t>> sets = pointSets(rows, asRows, setOf);
  std::vector<std::size_t> serials(n, 0);  // of the points, given set by set
  std::unique_ptr<Object[]> staged(new Object[static_cast<std::size_t>(
      std::count_if(asRows.begin(), asRows.end(), [](std::uint8_t k) { return k != kWhole; }))]);

  std::vector<Object*> objects(n, nullptr);
  std::vector<Reset> resets;
  try {
    for (std::size_t i = 0, k = 0; i < n; ++i) {
      Object& owner = i == 0 ? top : *objects[rows[i].parent - 1];
      Object* o = nullptr;
      if (asRows[i] != kWhole) {
        // The first point of a set gives serials to all of them.
        if (serials[i] == 0)
          for (std::size_t j : sets[setOf[i]]) serials[j] = w.emptySerial();
        o = &staged[k++];
        o->type = rows[i].type;
        o->handle = World::handleOf(serials[i]);
      } else {
        o = &w.newObject(rows[i].type);
      }
      o->role = rows[i].role;
      detail::linkChild(owner, *o);
      objects[i] = o;
      if (o->role != LabelRole::None && owner.type == Type::Axes) {
        const PropId slots[] = {prop::Title, prop::Title, prop::XLabel, prop::YLabel, prop::ZLabel};
        owner.storeValue(slots[static_cast<int>(o->role)], Value(o->handle));
      }
    }
    reserveValues(*props, objects);
    for (std::size_t g = 0; g < props->numel(); ++g) {
      const std::string name = props->field("name", g).str();
      const Value named = props->field("objects", g);
      if (!named.isNumeric()) corrupt(file, "bad object rows");
      std::vector<Value> values = decodeGroup(*props, g, named.numel(), file);
      for (const char* field : {"objects", "data", "sizes"}) props->setField(field, Value(), g);
      GroupName target(name);
      for (std::size_t k = 0; k < values.size(); ++k) {
        const double row = named.number(k);
        if (!isWholeIn(row, 1, static_cast<double>(n))) corrupt(file, "bad object row");
        applyLoaded(*objects[static_cast<std::size_t>(row) - 1], target, std::move(values[k]),
                    objects, resets);
      }
    }
    resetUndrawableAxes(objects, resets);
    // A saved plan's points are kept as rows, as when they were imported: each set of them in
    // batches, in the order of their serials.
    std::vector<Object*> points;
    for (const std::vector<std::size_t>& set : sets) {
      points.clear();
      for (std::size_t i : set) points.push_back(objects[i]);
      detail::keepAsRows(points);
    }
  } catch (...) {
    if (objects[0]) destroyTree(*objects[0]);
    throw;
  }
  staged.reset();
  for (const Reset& r : resets) {
    if (largestStyleSize(r.type, r.id) > 0) {
      const std::string type = typeName(r.type);
      const bool vowel = std::string_view("aeiou").find(type.front()) != std::string_view::npos;
      consoleLine("hgload: '" + file.string() + "': " + (vowel ? "an " : "a ") + type + " " +
                  propName(r.id) + " of " + val::num2str(r.value) +
                  " beyond what the dialogs offer was reset to its default");
    } else {
      consoleLine("hgload: '" + file.string() + "': an axes " + propName(r.id) +
                  " out of range was reset to its default");
    }
  }
  Object& root = *objects[0];
  detail::announceTree(root);
  if (root.type == Type::Figure) world().root().storeValue(prop::CurrentFigure, Value(root.handle));
  return root.handle;
}

}  // namespace calvian::hg
