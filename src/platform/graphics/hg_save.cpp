#include <deque>
#include <string>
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

// The values one property takes over the objects that have it.
struct Group {
  std::string name;
  std::vector<double> rows;  // 1-based object rows
  std::vector<const Value*> values;
};

class Collector {
 public:
  void add(const std::string& name, double row, const Value* v) {
    auto [it, inserted] = index_.try_emplace(name, groups_.size());
    if (inserted) groups_.push_back({name, {}, {}});
    Group& g = groups_[it->second];
    g.rows.push_back(row);
    g.values.push_back(v);
  }
  const Value* keep(Value v) {
    owned_.push_back(std::move(v));
    return &owned_.back();
  }
  const std::vector<Group>& groups() const { return groups_; }

 private:
  std::vector<Group> groups_;
  std::unordered_map<std::string, std::size_t> index_;
  std::deque<Value> owned_;
};

// Objects whose Serializable is "off" are left out with their children.
void preorder(const Object& o, std::vector<const Object*>& out) {
  out.push_back(&o);
  for (Handle h : o.children)
    if (const Object* c = world().find(h); c && get(h, "Serializable").str() != "off")
      preorder(*c, out);
}

bool isLabelSlot(PropId id) {
  return id == prop::Title || id == prop::XLabel || id == prop::YLabel || id == prop::ZLabel;
}

void collectObject(const Object& o, double row, const std::unordered_map<Handle, double>& rowOf,
                   Collector& c) {
  if (!o.tag.empty()) c.add("Tag", row, c.keep(Value(o.tag)));
  if (!o.visible) c.add("Visible", row, c.keep(Value("off")));
  if (o.selected) c.add("Selected", row, c.keep(Value("on")));
  if (o.handleVisibility != HandleVisibility::On)
    c.add("HandleVisibility", row, c.keep(Value(detail::handleVisibilityWord(o.handleVisibility))));
  if (!o.userData.identical(Value())) c.add("UserData", row, &o.userData.get());
  const TypeTable& table = typeTable(o.type);
  o.forEachValue([&](PropId id, const Value& value) {
    const PropertyDef* d = table.find(id);
    if (!d) return;
    if (d->kind == PropKind::Handle) {
      if (isLabelSlot(id) || value.numel() != 1) return;
      auto target = rowOf.find(value.number(0));
      if (target != rowOf.end())
        c.add(std::string(detail::kHandlePrefix) + d->name, row, c.keep(Value(target->second)));
      return;
    }
    if (d->transient() || value.identical(d->defaultValue)) return;
    c.add(d->name, row, &value);
  });
  for (const auto& [id, cb] : o.callbacks) {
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

// One element of the hgprops struct array, with the values concatenated when they allow it.
void encodeGroup(const Group& g, Value& props, std::size_t i) {
  props.setField("name", Value(g.name), i);
  props.setField("objects", Value::column(g.rows), i);
  const std::size_t n = g.values.size();
  bool allNumbers = true, allTexts = true;
  for (const Value* v : g.values) {
    allNumbers = allNumbers && isPlainMatrix(*v);
    allTexts = allTexts && isTextRow(*v);
  }
  if (allNumbers) {
    std::size_t total = 0;
    for (const Value* v : g.values) total += v->numel();
    std::vector<double> data, sizes(2 * n);
    data.reserve(total);
    for (std::size_t k = 0; k < n; ++k) {
      const auto nums = g.values[k]->numbers();
      data.insert(data.end(), nums.begin(), nums.end());
      sizes[k] = static_cast<double>(g.values[k]->rows());
      sizes[n + k] = static_cast<double>(g.values[k]->cols());
    }
    props.setField("kind", Value("num"), i);
    props.setField("data", Value::column(std::move(data)), i);
    props.setField("sizes", Value::matrix(n, 2, std::move(sizes)), i);
  } else if (allTexts) {
    std::u16string chars;
    std::vector<double> lengths(n);
    for (std::size_t k = 0; k < n; ++k) {
      chars += g.values[k]->utf16();
      lengths[k] = static_cast<double>(g.values[k]->numel());
    }
    props.setField("kind", Value("text"), i);
    props.setField("data", Value::fromUtf16(std::move(chars)), i);
    props.setField("sizes", Value::column(std::move(lengths)), i);
  } else {
    std::vector<Value> cells;
    cells.reserve(n);
    for (const Value* v : g.values) cells.push_back(*v);
    props.setField("kind", Value("cell"), i);
    props.setField("data", Value::cellColumn(std::move(cells)), i);
    props.setField("sizes", Value(), i);
  }
}

}  // namespace

void hgsave(Handle h, const std::filesystem::path& file) {
  const Object& top = world().require(h);
  if (top.type == Type::Root) throw Error("hgsave: the root cannot be saved");
  std::vector<const Object*> objects;
  preorder(top, objects);
  std::unordered_map<Handle, double> rowOf;
  rowOf.reserve(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i)
    rowOf.emplace(objects[i]->handle, static_cast<double>(i + 1));

  const std::size_t n = objects.size();
  std::vector<double> tree(n * 3);
  Collector collector;
  for (std::size_t i = 0; i < n; ++i) {
    const Object& o = *objects[i];
    auto parent = rowOf.find(o.parent);
    tree[i] = static_cast<double>(static_cast<int>(o.type));
    tree[n + i] = i == 0 || parent == rowOf.end() ? 0.0 : parent->second;
    tree[2 * n + i] = static_cast<double>(static_cast<int>(o.role));
    collectObject(o, static_cast<double>(i + 1), rowOf, collector);
  }
  std::vector<std::string> typeNames;
  for (int t = 0; t < kTypeCount; ++t) typeNames.emplace_back(typeName(static_cast<Type>(t)));

  const auto& groups = collector.groups();
  Value props = Value::structArray(1, groups.size(), {"name", "objects", "kind", "data", "sizes"});
  for (std::size_t i = 0; i < groups.size(); ++i) encodeGroup(groups[i], props, i);

  val::saveMat(file, {{detail::kVarFormat, Value(detail::kHgFormat)},
                      {detail::kVarTypes, Value::cellOfTexts(typeNames)},
                      {detail::kVarTree, Value::matrix(n, 3, std::move(tree))},
                      {detail::kVarProps, std::move(props)}});
}

}  // namespace calvian::hg
