#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/graphics/hg_file.h"
#include "platform/graphics/hg_file_format.h"
#include "platform/graphics/model.h"
#include "platform/graphics/object_api.h"
#include "platform/value/error.h"
#include "platform/value/mat_file.h"

namespace calvian::hg {

using val::Value;

namespace {

// The values one property takes over the objects that have it: a text of the Tag, a value
// otherwise.
struct Group {
  std::string name;
  std::vector<std::uint32_t> rows;  // 0-based object rows
  // Null where the object keeps the value as a bare number: the next one of `numbers`.
  std::vector<const Value*> values;
  std::vector<double> numbers;
  std::vector<std::string_view> tags;  // where the objects keep them
};

// The groups in the order their properties are first met. A saved plan holds a million points:
// an entry is a row and a pointer, and values are kept only where the objects hold none.
class Collector {
 public:
  void add(const std::string& name, std::uint32_t row, const Value* v) {
    Group& g = group(name);
    g.rows.push_back(row);
    g.values.push_back(v);
  }
  // A property value of the object's type, its group found by id.
  void add(const PropertyDef& d, std::uint32_t row, const Value* v) {
    if (byId_.empty()) byId_.assign(std::size_t{1} << (8 * sizeof(PropId)), kNone);
    std::uint32_t& at = byId_[d.id];
    if (at == kNone) at = index(d.name);
    Group& g = groups_[at];
    g.rows.push_back(row);
    g.values.push_back(v);
  }
  void add(const PropertyDef& d, std::uint32_t row, const StoredValue& v) {
    if (const Value* at = v.address()) return add(d, row, at);
    add(d, row, nullptr);
    groups_[byId_[d.id]].numbers.push_back(v->number(0));
  }
  void addTag(std::uint32_t row, std::string_view tag) {
    Group& g = group("Tag");
    g.rows.push_back(row);
    g.tags.push_back(tag);
  }
  const Value* keep(Value v) {
    owned_.push_back(std::move(v));
    return &owned_.back();
  }
  std::vector<Group>& groups() { return groups_; }

 private:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  std::vector<Group> groups_;
  std::unordered_map<std::string, std::uint32_t> index_;
  std::vector<std::uint32_t> byId_;
  std::deque<Value> owned_;

  std::uint32_t index(const std::string& name) {
    auto [it, inserted] = index_.try_emplace(name, static_cast<std::uint32_t>(groups_.size()));
    if (inserted) groups_.push_back({name, {}, {}, {}, {}});
    return it->second;
  }
  Group& group(const std::string& name) { return groups_[index(name)]; }
};

// Objects whose Serializable is "off" are left out with their children.
void preorder(const Object& o, std::vector<Handle>& out) {
  static const PropId serializable = propIdOf("Serializable");
  out.push_back(o.handle);
  DressedRow row;
  for (Handle h : o.children())
    if (const Object* c = world().see(h, row);
        c && !detail::storedOrDefault(*c, serializable)->isText("off"))
      preorder(*c, out);
}

bool isLabelSlot(PropId id) {
  return id == prop::Title || id == prop::XLabel || id == prop::YLabel || id == prop::ZLabel;
}

// The words an object's typed members save as, kept once for every object.
struct Words {
  Value off{"off"}, on{"on"}, callback{"callback"};
};

void collectObject(const Object& o, std::uint32_t row,
                   const std::unordered_map<Handle, double>& rowOf, const Words& words,
                   Collector& c) {
  if (!o.tag.empty()) c.addTag(row, o.tag.view());
  if (!o.visible) c.add("Visible", row, &words.off);
  if (o.selected) c.add("Selected", row, &words.on);
  if (o.handleVisibility != HandleVisibility::On)
    c.add("HandleVisibility", row,
          o.handleVisibility == HandleVisibility::Off ? &words.off : &words.callback);
  if (!o.userData.identical(Value())) c.add("UserData", row, &o.userData.get());
  const TypeTable& table = typeTable(o.type);
  o.forEachValue([&](PropId id, const StoredValue& value) {
    const PropertyDef* d = table.find(id);
    if (!d) return;
    if (d->kind == PropKind::Handle) {
      if (isLabelSlot(id) || value->numel() != 1) return;
      auto target = rowOf.find(value->number(0));
      if (target != rowOf.end())
        c.add(std::string(detail::kHandlePrefix) + d->name, row, c.keep(Value(target->second)));
      return;
    }
    if (d->transient() || value->identical(d->defaultValue)) return;
    c.add(*d, row, value);
  });
  for (const auto& [id, cb] : o.rare()) {
    if (cb.isBound()) continue;
    const PropertyDef* d = table.find(id);
    if (d && !Value(cb.text()).identical(d->defaultValue))
      c.add(d->name, row, c.keep(Value(cb.text())));
  }
  for (const auto& [name, value] : o.appData())
    c.add(std::string(detail::kAppDataPrefix) + name, row, &value);
}

bool isPlainMatrix(const Value& v) {
  return v.isDouble() && v.dims().size() == 2;
}
bool isTextRow(const Value& v) {
  return v.isChar() && v.dims().size() == 2 && v.rows() <= 1;
}

// A property's values are saved split by kind, numbers first, then texts, then what is neither,
// each part one element of the file's list under the property's name. A property the points
// hold as a number and a few other objects as a record (UserData) thus keeps its million numbers
// in one array rather than in a million cells of the file.
enum class GroupKind : std::uint8_t { Numbers, Texts, Cells };
constexpr GroupKind kKinds[] = {GroupKind::Numbers, GroupKind::Texts, GroupKind::Cells};

GroupKind kindOf(const Group& g, std::size_t k) {
  if (!g.tags.empty()) return GroupKind::Texts;
  if (!g.values[k]) return GroupKind::Numbers;
  const Value& v = *g.values[k];
  if (isPlainMatrix(v)) return GroupKind::Numbers;
  if (isTextRow(v)) return GroupKind::Texts;
  return GroupKind::Cells;
}

// Which of the three kinds the group's values take.
std::array<bool, 3> kindsIn(const Group& g) {
  std::array<bool, 3> in{};
  for (std::size_t k = 0; k < g.rows.size(); ++k) in[static_cast<std::size_t>(kindOf(g, k))] = true;
  return in;
}

// One element of the hgprops struct array: the group's values of `kind`, concatenated unless
// they are cells.
void encodePart(const Group& g, GroupKind kind, Value& props, std::size_t i) {
  std::vector<std::size_t> at;
  for (std::size_t k = 0; k < g.rows.size(); ++k)
    if (kindOf(g, k) == kind) at.push_back(k);
  const std::size_t n = at.size();
  std::vector<double> rows(n);
  for (std::size_t j = 0; j < n; ++j) rows[j] = static_cast<double>(g.rows[at[j]]) + 1;
  props.setField("name", Value(g.name), i);
  props.setField("objects", Value::column(std::move(rows)), i);
  if (kind == GroupKind::Numbers) {
    std::size_t total = 0;
    for (std::size_t k : at) total += g.values[k] ? g.values[k]->numel() : 1;
    std::vector<double> data, sizes(2 * n);
    data.reserve(total);
    auto number = g.numbers.begin();  // the bare numbers come in the order of the rows
    for (std::size_t j = 0; j < n; ++j) {
      const Value* v = g.values[at[j]];
      if (!v) {
        data.push_back(*number++);
        sizes[j] = sizes[n + j] = 1;
        continue;
      }
      const auto nums = v->numbers();
      data.insert(data.end(), nums.begin(), nums.end());
      sizes[j] = static_cast<double>(v->rows());
      sizes[n + j] = static_cast<double>(v->cols());
    }
    props.setField("kind", Value("num"), i);
    props.setField("data", Value::column(std::move(data)), i);
    props.setField("sizes", Value::matrix(n, 2, std::move(sizes)), i);
  } else if (kind == GroupKind::Texts) {
    std::u16string chars;
    std::vector<double> lengths(n);
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t before = chars.size();
      if (g.tags.empty()) {
        chars += g.values[at[j]]->utf16();
      } else {
        chars += val::utf8ToUtf16(g.tags[at[j]]);
      }
      lengths[j] = static_cast<double>(chars.size() - before);
    }
    props.setField("kind", Value("text"), i);
    props.setField("data", Value::fromUtf16(std::move(chars)), i);
    props.setField("sizes", Value::column(std::move(lengths)), i);
  } else {
    std::vector<Value> cells;
    cells.reserve(n);
    for (std::size_t k : at) cells.push_back(*g.values[k]);
    props.setField("kind", Value("cell"), i);
    props.setField("data", Value::cellColumn(std::move(cells)), i);
    props.setField("sizes", Value(), i);
  }
}

}  // namespace

void hgsave(Handle h, const std::filesystem::path& file, bool topProperties) {
  const Object& top = world().require(h);
  if (top.type == Type::Root) throw Error("hgsave: the root cannot be saved");
  // Read by handle: the rows of a batch are dressed one at a time.
  std::vector<Handle> objects;
  preorder(top, objects);
  std::unordered_map<Handle, double> rowOf;
  rowOf.reserve(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i)
    rowOf.emplace(objects[i], static_cast<double>(i + 1));

  const std::size_t n = objects.size();
  std::vector<double> tree(n * 3);
  Collector collector;
  const Words words;
  DressedRow row;
  for (std::size_t i = 0; i < n; ++i) {
    const Object& o = world().seeRequired(objects[i], row);
    auto parent = rowOf.find(o.parent);
    tree[i] = static_cast<double>(static_cast<int>(o.type));
    tree[n + i] = i == 0 || parent == rowOf.end() ? 0.0 : parent->second;
    tree[2 * n + i] = static_cast<double>(static_cast<int>(o.role));
    if (i > 0 || topProperties)
      collectObject(o, static_cast<std::uint32_t>(i), rowOf, words, collector);
  }
  std::unordered_map<Handle, double>().swap(rowOf);
  std::vector<std::string> typeNames;
  for (int t = 0; t < kTypeCount; ++t) typeNames.emplace_back(typeName(static_cast<Type>(t)));

  // Each group is let go once written into the list: the list grows as the groups shrink.
  std::vector<Group>& groups = collector.groups();
  std::vector<std::array<bool, 3>> kinds;
  std::size_t parts = 0;
  for (const Group& g : groups) {
    kinds.push_back(kindsIn(g));
    for (bool in : kinds.back()) parts += in ? 1 : 0;
  }
  Value props = Value::structArray(1, parts, {"name", "objects", "kind", "data", "sizes"});
  std::size_t i = 0;
  for (std::size_t k = 0; k < groups.size(); ++k) {
    for (GroupKind kind : kKinds)
      if (kinds[k][static_cast<std::size_t>(kind)]) encodePart(groups[k], kind, props, i++);
    Group().rows.swap(groups[k].rows);
    std::vector<const Value*>().swap(groups[k].values);
    std::vector<double>().swap(groups[k].numbers);
    std::vector<std::string_view>().swap(groups[k].tags);
  }

  // Moved in: a list written in braces would copy every value.
  val::MatVariables variables;
  variables.reserve(4);
  variables.emplace_back(detail::kVarFormat, Value(detail::kHgFormat));
  variables.emplace_back(detail::kVarTypes, Value::cellOfTexts(typeNames));
  variables.emplace_back(detail::kVarTree, Value::matrix(n, 3, std::move(tree)));
  variables.emplace_back(detail::kVarProps, std::move(props));
  val::saveMat(file, variables);
}

}  // namespace calvian::hg
