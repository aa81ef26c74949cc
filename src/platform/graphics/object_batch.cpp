#include "platform/graphics/object_batch.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/graphics/backend.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/change_batch.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/marker_reach.h"
#include "platform/graphics/model.h"
#include "platform/graphics/value_check.h"
#include "platform/graphics/world.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::hg {

using val::Value;

namespace detail {

// Properties whose setting only stores the checked value: these can be checked once and shared.
// The rest (typed members, handles, callbacks, unit conversions, data kept in step) go through
// the model's own writing, object by object.
bool plainStored(Type type, const PropertyDef& d) {
  if (type == Type::Axes || type == Type::Patch || type == Type::Uimenu) return false;
  if (d.readOnly()) return false;
  switch (d.kind) {
    case PropKind::Callback:
    case PropKind::Handle:
    case PropKind::Handles:
      return false;
    default:
      break;
  }
  switch (d.id) {
    case prop::Children:
    case prop::Parent:
    case prop::Tag:
    case prop::UserData:
    case prop::Visible:
    case prop::Selected:
    case prop::HandleVisibility:
    case prop::Units:
    case prop::FontUnits:
      return false;
    default:
      return true;
  }
}

}  // namespace detail

namespace {

using detail::plainStored;

bool oneByOne(Type type, Handle parent) {
  if (type == Type::Figure || type == Type::Axes || parent == kAutoParent) return true;
  const auto& defaults = world().defaults;
  return std::any_of(defaults.begin(), defaults.end(),
                     [type](const auto& entry) { return std::get<0>(entry) == type; });
}

// How many times a batch made object by object reports its progress.
constexpr std::size_t kProgressSteps = 50;

void reportProgress(const std::function<void(double)>& progress, std::size_t i, std::size_t count) {
  if (progress && i % std::max<std::size_t>(1, count / kProgressSteps) == 0)
    progress(static_cast<double>(i) / static_cast<double>(count));
}

Handles createEach(Type type, Handle parent, const PropList& shared,
                   const std::vector<std::string>& own, std::size_t count,
                   const NewObjectFill& fill, const std::function<void(double)>& progress) {
  Handles made;
  made.reserve(count);
  std::vector<Value> values(own.size());
  NewObject object;
  CreationBatch batch;
  for (std::size_t i = 0; i < count; ++i) {
    reportProgress(progress, i, count);
    object.tag.clear();
    object.values = values;
    fill(i, object);
    PropList props = shared;
    for (std::size_t k = 0; k < own.size(); ++k) props.emplace_back(own[k], std::move(values[k]));
    props.emplace_back("Tag", Value(object.tag));
    made.push_back(create(type, parent, props));
  }
  return made;
}

// The values every object of the batch shares, checked once; those the model must write itself
// go to `writeEach`. A property each object gets on its own is not shared.
Object::Values sharedValues(Type type, const PropList& shared,
                            const std::vector<const PropertyDef*>& own,
                            std::vector<std::pair<const PropertyDef*, Value>>& writeEach) {
  const TypeTable& table = typeTable(type);
  Object::Values values;
  for (const PropPair& pair : shared) {
    const PropertyDef& d = table.lookup(pair.first);
    if (d.id == prop::Parent) throw Error("createMany: the parent is given on its own");
    if (!plainStored(type, d)) {
      writeEach.emplace_back(&d, pair.second);
      continue;
    }
    Value v = checkValue(type, d, pair.second);
    std::erase_if(values, [&](const auto& entry) { return entry.first == d.id; });
    if (!v.identical(d.defaultValue)) values.emplace_back(d.id, std::move(v));
  }
  std::erase_if(values, [&](const auto& entry) {
    return std::any_of(own.begin(), own.end(),
                       [&](const PropertyDef* d) { return d->id == entry.first; });
  });
  std::sort(values.begin(), values.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return values;
}

void discardNew(Object& o) {
  if (Object* p = world().find(o.parent)) detail::unlinkChild(*p, o.handle);
  world().destroy(o.handle);
}

}  // namespace

namespace {

// The values a batch's objects only store: those they share, and for a batch kept as rows the
// store's table with each row's own in a row of it. A whole object of a batch (made in turn, or the
// bad one) keeps its own values itself and shares the common values only.
class BatchValues {
 public:
  BatchValues(Type type, Object::Values common, std::vector<const PropertyDef*> stored)
      : type_(type), stored_(std::move(stored)) {
    for (const PropertyDef* d : stored_) ids_.push_back(d->id);
    if (!common.empty()) {
      auto* set = new SharedValues;
      set->common = std::move(common);
      common_ = SharedRef(set);
    }
  }

  // Gives the whole object `o` the shared values and its own stored ones, taken from `values` by
  // `order`; those equal to their default it does not store, as create() does not.
  void give(Object& o, std::vector<Value>& values, const std::vector<std::size_t>& order) const {
    std::vector<Value> checked(stored_.size());
    for (std::size_t j = 0; j < stored_.size(); ++j)
      checked[j] = checkValue(type_, *stored_[j], values[order[j]]);
    o.values.reserve(o.values.size() + stored_.size());
    const bool inOrder = o.values.empty();
    for (std::size_t j = 0; j < stored_.size(); ++j) {
      if (checked[j].identical(stored_[j]->defaultValue)) continue;
      if (inOrder) {
        o.values.emplace_back(stored_[j]->id, std::move(checked[j]));
      } else {
        o.storeValue(stored_[j]->id, std::move(checked[j]));
      }
    }
    o.values.shrink_to_fit();
    if (common_) o.setShared(common_);
  }

  // The stored values of one row checked into `checked`, but for the columns given whole,
  // whose numbers are in the table already: on any core.
  void check(const std::vector<Value>& values, const std::vector<std::size_t>& order,
             std::vector<Value>& checked) const {
    for (std::size_t j = 0; j < stored_.size(); ++j)
      if (!givenWhole(j)) checked[j] = checkValue(type_, *stored_[j], values[order[j]]);
  }
  // Whether the checked values of a row are bare numbers, none of them its default (a number of
  // a column given whole always is): the row's numbers are written in place.
  bool bareRow(const std::vector<Value>& checked) const {
    for (std::size_t j = 0; j < stored_.size(); ++j)
      if (!givenWhole(j) &&
          (!PointTable::isBareNumber(checked[j]) || checked[j].identical(stored_[j]->defaultValue)))
        return false;
    return true;
  }
  bool hasRows() const { return !stored_.empty(); }
  // Whether column j of the table is a list of numbers given whole.
  bool givenWhole(std::size_t j) const { return !whole_.empty() && whole_[j]; }

  // The table of the store `rows`, which keeps the batch as rows: row i is object i's, its
  // numbers written in place (rowNumbers) before keepRows(n) keeps the first n, and the rows of
  // other values given after (giveRow). A column given whole (lists[j], `count` numbers, which
  // only pass their checks as they are and are none of them the default) becomes the table's
  // column as it is.
  void prepareRows(BatchRows& rows, std::size_t count,
                   const std::vector<std::vector<double>*>& lists) {
    store_ = &rows;
    tableSlot_ = &rows.addTable(ids_);
    table_ = &tableSlot_->toFill();
    whole_.assign(ids_.size(), false);
    for (std::size_t j = 0; j < ids_.size(); ++j) {
      PointTable::Column& c = table_->columns[j];
      if (j < lists.size() && lists[j]) {
        c.numbers.assign(std::move(*lists[j]));
        whole_[j] = true;
      } else {
        c.numbers.reserve(count);
        num::readyPages(c.numbers.data(), count * sizeof(double));
        c.numbers.resize(count);
      }
    }
  }
  double* rowNumbers(std::size_t j) { return table_->columns[j].numbers.data(); }
  void keepRows(std::size_t n) {
    for (PointTable::Column& c : table_->columns) {
      c.numbers.resize(n);
      c.numbers.shrinkToFit();
    }
  }

  // Gives row i, whose checked values are not all bare numbers, its values: in its row of the
  // table, a column turning to values of any kind at the first that is not a single number. A
  // value equal to its default is not stored, as create() does not store it: the row then reads
  // a look of its own (lookApart) that holds its other values and no table: gives back whether
  // the row needs one.
  bool giveRow(std::size_t i, std::vector<Value>& checked) {
    bool apart = false;
    for (std::size_t j = 0; j < stored_.size(); ++j) {
      if (givenWhole(j)) {
        checked[j] = Value(table_->columns[j].numbers[i]);
      } else if (checked[j].identical(stored_[j]->defaultValue)) {
        apart = true;
      } else {
        put(j, i, checked[j]);
      }
    }
    return apart;
  }
  // The look of a row whose values, checked, include one equal to its default: the common values
  // with the row's others, no table. Rows alike in a run share one.
  SharedRef lookApart(const std::vector<Value>& checked) {
    Object::Values values = common_ ? common_->common : Object::Values();
    for (std::size_t j = 0; j < stored_.size(); ++j)
      if (!checked[j].identical(stored_[j]->defaultValue))
        values.emplace_back(stored_[j]->id, checked[j]);
    std::sort(values.begin(), values.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    if (lastApart_ && sameValues(lastApart_->common, values)) return lastApart_;
    auto* set = new SharedValues;
    set->common = std::move(values);
    lastApart_ = SharedRef(set);
    return lastApart_;
  }
  // The look of row i of n when the batch keeps too many looks of single rows: rows that leave
  // out the same values share a look whose table (one more of the store's) holds the others,
  // row i at row i.
  SharedRef lookLeaving(std::size_t i, std::size_t n, const std::vector<Value>& checked) {
    std::vector<bool> left(stored_.size());
    std::vector<PropId> ids;
    for (std::size_t j = 0; j < stored_.size(); ++j) {
      left[j] = checked[j].identical(stored_[j]->defaultValue);
      if (!left[j]) ids.push_back(ids_[j]);
    }
    auto at = std::find_if(leaving_.begin(), leaving_.end(),
                           [&](const Leaving& entry) { return entry.left == left; });
    if (at == leaving_.end()) {
      TableSlot& slot = store_->addTable(std::move(ids));
      for (PointTable::Column& c : slot.toFill().columns) c.numbers.resize(n);
      auto* set = new SharedValues;
      if (common_) set->common = common_->common;
      set->tableSlot = &slot;
      at = leaving_.insert(leaving_.end(), {std::move(left), SharedRef(set), &slot.toFill()});
    }
    for (std::size_t j = 0, k = 0; j < stored_.size(); ++j)
      if (!at->left[j]) putIn(at->table->columns[k++], i, checked[j]);
    return at->look;
  }
  // The look of the rows that hold their values in the table: the common values and the table.
  SharedRef look() const {
    if (!table_) return common_;
    auto* set = new SharedValues;
    if (common_) set->common = common_->common;
    set->tableSlot = tableSlot_;
    return SharedRef(set);
  }

 private:
  Type type_;
  std::vector<const PropertyDef*> stored_;  // in id order
  std::vector<PropId> ids_;
  SharedRef common_;  // none when the objects share no value
  // The store keeping the batch as rows, and its table (none before prepareRows).
  BatchRows* store_ = nullptr;
  TableSlot* tableSlot_ = nullptr;
  PointTable* table_ = nullptr;
  std::vector<bool> whole_;  // per column of the table: given whole (none before prepareRows)
  SharedRef lastApart_;
  // The looks of rows by the values they leave out, each with its table, written while the batch
  // is made.
  struct Leaving {
    std::vector<bool> left;
    SharedRef look;
    PointTable* table;
  };
  std::vector<Leaving> leaving_;

  static bool sameValues(const Object::Values& a, const Object::Values& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
      return x.first == y.first && x.second.identical(y.second);
    });
  }
  void put(std::size_t j, std::size_t i, const Value& v) { putIn(table_->columns[j], i, v); }
  static void putIn(PointTable::Column& c, std::size_t i, const Value& v) {
    if (c.numeric && PointTable::isBareNumber(v)) {
      c.numbers.data()[i] = v.number(0);
      return;
    }
    if (c.numeric) c.keepValues(c.numbers.size());
    c.values[i] = v;
  }
};

}  // namespace

namespace {

// Objects of a batch are made in parts, each on one core, in order: parts of at most this many,
// and at least four to a step of progress, so that every core has some while it is shown.
constexpr std::size_t kMakePart = 2048;
// The most looks of single rows a batch made in parts keeps (rows leaving out a value equal to
// its default); the looks after them are each shared by the rows that leave out the same values.
constexpr std::size_t kMostRowLooks = BatchRows::kMostLooks / 2;

// A power of two: the rows of a batch keep their tags by part, and find a row's part by a shift.
std::size_t partOf(std::size_t count) {
  return std::bit_floor(std::clamp<std::size_t>(count / (4 * kProgressSteps), 256, kMakePart));
}

// What making one part of a batch met: the first object it could not make, with what fill gave
// it and what was thrown; objects whose stored values cannot take a row of bare numbers, with
// those values checked; and the application data that are not single real numbers.
struct PartMade {
  std::size_t bad = SIZE_MAX;
  std::exception_ptr error;
  bool filled = false;  // the bad object's fill returned
  std::vector<Value> badValues;
  TagText badTag;
  std::vector<std::pair<std::size_t, std::vector<Value>>> apart;
  std::vector<std::pair<std::size_t, Value>> otherData;
};

// What createMany needs to make a batch in parts.
struct PartsPlan {
  Type type;
  Object& parent;
  const std::vector<const PropertyDef*>& ownDefs;
  const std::vector<std::size_t>& stored;  // the places in `own` of the values only stored
  const PropertyDef* userData;             // none when it is not among the own values
  std::size_t userDataAt;
  BatchValues& values;
  // The own values a fill gives come first in `own`; then those of `columns`, in their order,
  // whose numbers pass their checks as they are and are none of them the default.
  std::size_t given;
  std::vector<NumberColumn>& columns;
  bool listed;  // the caller takes the handles made
};

// Makes the objects of a batch whose own values are only stored, apart from its application
// data, as making them one after another would. Each part fills, checks and makes its objects
// on one core; in order, on one core, come only what depends on the objects before: which
// object is the first bad one, which block of application data each object takes, and the rows
// of objects that cannot take one of bare numbers.
Handles createInParts(const PartsPlan& plan, std::size_t count, const NewObjectFill& fill,
                      const std::function<void(double)>& progress) {
  World& w = world();
  Object& p = plan.parent;
  BatchValues& batchValues = plan.values;
  const std::size_t kids = p.children().size(), told = w.batched.size();
  // The objects are kept as rows: a row is given a record when a change needs one.
  BatchRows& batchRows = w.prepareRows(plan.type, p.handle, count);
  const std::size_t firstSerial = batchRows.first();
  // Until the objects made are kept, anything thrown (a part's own failure, memory running out)
  // leaves the parent and the world as they were: no row, child or object waiting to be told
  // stays behind. Undoing takes no memory.
  struct Undo {
    World& w;
    BatchRows& rows;
    Object& parent;
    std::size_t kids, told;
    bool kept = false;
    ~Undo() {
      if (kept) return;
      w.keepRows(rows, 0);
      rows.dropTables();
      if (parent.children().size() > kids) parent.childrenToChange().resize(kids);
      if (w.batched.size() > told) w.batched.resize(told);
    }
  } undo{w, batchRows, p, kids, told};
  if (batchValues.hasRows()) {
    std::vector<std::vector<double>*> lists(plan.stored.size(), nullptr);
    for (std::size_t j = 0; j < plan.stored.size(); ++j)
      if (plan.stored[j] >= plan.given)
        lists[j] = &plan.columns[plan.stored[j] - plan.given].numbers;
    batchValues.prepareRows(batchRows, count, lists);
  }
  // Where the numbers of each own value given in a column lie: in the table once it took them
  // (the values only stored), else in the list given (the application data).
  std::vector<const double*> columnNumbers(plan.ownDefs.size(), nullptr);
  for (std::size_t j = 0; j < plan.stored.size(); ++j)
    if (batchValues.givenWhole(j)) columnNumbers[plan.stored[j]] = batchValues.rowNumbers(j);
  for (std::size_t k = plan.given; k < plan.ownDefs.size(); ++k)
    if (!columnNumbers[k]) columnNumbers[k] = plan.columns[k - plan.given].numbers.data();
  // Object i has the handle of serial firstSerial + i: the list of them is made only when the
  // caller takes it.
  Handles made;
  if (plan.listed) num::resizeReady(made, count);
  // Taken once here, before the parts: childrenToChange() writes the parent's flags, which share
  // a byte, so no part may call it.
  RareList<HandleSerial>& parentChildren = p.childrenToChange();
  parentChildren.resize(kids + count);
  const auto children = parentChildren.begin() + static_cast<std::ptrdiff_t>(kids);
  w.batched.resize(told + count);
  std::vector<std::uint64_t> dataWords;  // the bits of each object's application data
  if (plan.userData) num::resizeReady(dataWords, count);

  const std::size_t size = partOf(count), parts = (count + size - 1) / size;
  batchRows.setPartRows(size);
  std::vector<PartMade> partsMade(parts);
  std::atomic<std::size_t> firstBad{SIZE_MAX};
  const auto makePart = [&](std::size_t begin, std::size_t end) {
    // Parts after a bad object are not needed.
    if (firstBad.load(std::memory_order_relaxed) < begin) return;
    PartMade& part = partsMade[begin / size];
    std::vector<Value> values(plan.ownDefs.size()), checked(plan.stored.size());
    NewObject object;
    const std::size_t columns = plan.stored.size();
    std::vector<double*> rows(columns);
    for (std::size_t j = 0; j < columns; ++j) rows[j] = batchValues.rowNumbers(j);
    const bool dataInColumn = plan.userData && plan.userDataAt >= plan.given;
    // The part's tags, one after another, and where each ends.
    std::string tags;
    std::vector<std::uint32_t> tagEnds;
    tagEnds.reserve(end - begin);
    const auto keepTags = [&] {
      batchRows.setPart(begin / size, std::move(tags), std::move(tagEnds));
    };
    for (std::size_t i = begin; i < end; ++i) {
      object.tag.clear();
      object.values = std::span<Value>(values).first(plan.given);
      bool usual = true, filled = false;
      Value data;
      try {
        fill(i, object);
        filled = true;
        batchValues.check(values, plan.stored, checked);
        if (plan.userData && !dataInColumn)
          data = checkValue(plan.type, *plan.userData, values[plan.userDataAt]);
        if (columns > 0) usual = batchValues.bareRow(checked);
      } catch (...) {
        part.bad = i;
        part.error = std::current_exception();
        part.filled = filled;
        if (filled) {
          for (std::size_t k = plan.given; k < values.size(); ++k)
            values[k] = Value(columnNumbers[k][i]);
          part.badValues = std::move(values);
          part.badTag = std::move(object.tag);
        }
        std::size_t seen = firstBad.load(std::memory_order_relaxed);
        while (i < seen && !firstBad.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
        }
        keepTags();
        return;
      }
      const std::string_view tag = object.tag.view();
      if (tags.size() + tag.size() > std::numeric_limits<std::uint32_t>::max())
        throw Error("The tags of these objects are too long");
      tags.append(tag);
      tagEnds.push_back(static_cast<std::uint32_t>(tags.size()));
      if (usual && columns > 0) {
        for (std::size_t j = 0; j < columns; ++j)
          if (!batchValues.givenWhole(j)) rows[j][i] = checked[j].number(0);
      } else if (!usual) {
        part.apart.emplace_back(i, std::move(checked));
        checked.assign(columns, Value());
      }
      if (dataInColumn) {
        dataWords[i] = std::bit_cast<std::uint64_t>(columnNumbers[plan.userDataAt][i]);
      } else if (plan.userData) {
        if (PointTable::isBareNumber(data)) {
          dataWords[i] = std::bit_cast<std::uint64_t>(data.number(0));
        } else {
          part.otherData.emplace_back(i, std::move(data));
        }
      }
      const Handle h = World::handleOf(firstSerial + i);
      if (plan.listed) made[i] = h;
      children[static_cast<std::ptrdiff_t>(i)] = h;
      w.batched[told + i] = h;
    }
    keepTags();
  };
  // In steps, when progress is shown between them.
  const std::size_t steps =
      progress ? std::min(kProgressSteps, parts) : std::min<std::size_t>(1, parts);
  for (std::size_t step = 0; step < steps; ++step) {
    const std::size_t from = parts * step / steps * size,
                      to = std::min(count, parts * (step + 1) / steps * size);
    num::parallelChunks(to - from, size, 0, [&](std::size_t begin, std::size_t end) {
      makePart(from + begin, from + end);
    });
    if (firstBad.load() != SIZE_MAX) break;
    if (progress) progress(static_cast<double>(to) / static_cast<double>(count));
  }

  // Every object before the first bad one is made.
  PartMade* badPart = nullptr;
  for (PartMade& part : partsMade)
    if (part.bad != SIZE_MAX) {
      badPart = &part;
      break;
    }
  const std::size_t n = badPart ? badPart->bad : count;
  std::vector<std::pair<std::size_t, std::vector<Value>>> apart;
  std::vector<std::pair<std::size_t, Value>> otherData;
  for (PartMade& part : partsMade) {
    for (auto& entry : part.apart)
      if (entry.first < n) apart.push_back(std::move(entry));
    for (auto& entry : part.otherData)
      if (entry.first < n) otherData.push_back(std::move(entry));
  }
  // The rows of values other than bare numbers are given theirs in turn. A row leaving out a
  // value equal to its default reads a look of its own, or, once the batch keeps many, the look
  // of the rows that leave out the same values.
  if (batchValues.hasRows()) batchValues.keepRows(n);
  std::vector<SharedRef> looks{batchValues.look()};
  std::vector<std::uint16_t> lookOf;
  std::size_t firstLeaving = 0;
  for (auto& [i, checked] : apart) {
    if (!batchValues.giveRow(i, checked)) continue;
    std::size_t k = 0;
    if (looks.size() < kMostRowLooks) {
      SharedRef look = batchValues.lookApart(checked);
      if (looks.back() != look) looks.push_back(std::move(look));
      k = looks.size() - 1;
    } else {
      if (!firstLeaving) firstLeaving = looks.size();
      SharedRef look = batchValues.lookLeaving(i, n, checked);
      k = firstLeaving;
      while (k < looks.size() && looks[k] != look) ++k;
      if (k == BatchRows::kMostLooks)
        throw Error("createMany: these objects leave out their values in too many ways");
      if (k == looks.size()) looks.push_back(std::move(look));
    }
    if (lookOf.empty()) lookOf.assign(n, 0);
    lookOf[i] = static_cast<std::uint16_t>(k);
  }
  w.keepRows(batchRows, n);
  undo.kept = true;
  if (plan.listed) made.resize(n);
  p.childrenToChange().resize(kids + n);
  w.batched.resize(told + n);
  if (plan.userData) {
    SharedValue::plan(std::span(dataWords.data(), n), otherData);
    batchRows.takeData(std::span(dataWords.data(), n));
  }
  if (lookOf.empty()) {
    batchRows.setLook(looks[0].get());
  } else {
    batchRows.setLooks(std::move(looks), std::move(lookOf));
  }
  // Each object counts as changed as it joins the parent, and again as its data are written.
  const std::size_t changes = plan.userData && mayMoveAxesLimits(plan.type, prop::UserData) ? 2 : 1;
  w.changedInTurn(n * changes,
                  [&](std::size_t k) { return World::handleOf(firstSerial + k / changes); });

  if (badPart) {
    // The bad object is made as one after another makes it, and refused as it is refused there.
    if (!badPart->filled) std::rethrow_exception(badPart->error);
    Object& o = w.newObject(plan.type);
    detail::linkChild(p, o);
    try {
      batchValues.give(o, badPart->badValues, plan.stored);
      if (plan.userData)
        detail::writeProperty(o, *plan.userData, badPart->badValues[plan.userDataAt]);
      o.tag = std::move(badPart->badTag);
    } catch (...) {
      discardNew(o);
      throw;
    }
    discardNew(o);
    std::rethrow_exception(badPart->error);
  }
  return made;
}

// Whether objects of `type` store the single numbers of a column for `d` as they are given: each
// passes its check unchanged and none is the default. Application data are any value.
bool takesNumbersAsGiven(Type type, const PropertyDef& d) {
  if (d.id == prop::UserData) return true;
  if (!plainStored(type, d)) return false;
  const bool unchanged =
      d.kind == PropKind::Any || (d.kind == PropKind::Matrix && !(d.flags & kPositive));
  return unchanged && !PointTable::isBareNumber(d.defaultValue);
}

// createMany of `own` values, the first `given` of them from `fill` and the rest from `columns`:
// `every` is a fill giving them all, for the ways that make the objects from values.
Handles createBatch(Type type, Handle parent, const PropList& shared,
                    const std::vector<std::string>& own, std::size_t given,
                    std::vector<NumberColumn>& columns, std::size_t count,
                    const NewObjectFill& fill, const NewObjectFill& every,
                    const std::function<void(double)>& progress, bool listed = true) {
  if (oneByOne(type, parent)) return createEach(type, parent, shared, own, count, every, progress);
  const TypeTable& table = typeTable(type);
  Object& p = world().require(parent);
  if (!canBeChildOf(type, p.type))
    throw Error(std::string("A ") + typeName(type) + " cannot be a child of a " + typeName(p.type));

  std::vector<const PropertyDef*> ownDefs;
  for (const std::string& name : own) ownDefs.push_back(&table.lookup(name));
  std::vector<std::pair<const PropertyDef*, Value>> writeEach;
  Object::Values common = sharedValues(type, shared, ownDefs, writeEach);
  // A change of units converts what was set before it: the given order decides.
  for (const auto& [d, v] : writeEach)
    if (d->id == prop::Units || d->id == prop::FontUnits)
      return createEach(type, parent, shared, own, count, every, progress);
  // The own values that are only stored, in id order, and those the model writes.
  std::vector<std::size_t> stored, written;
  for (std::size_t k = 0; k < ownDefs.size(); ++k)
    (plainStored(type, *ownDefs[k]) ? stored : written).push_back(k);
  std::sort(stored.begin(), stored.end(),
            [&](std::size_t a, std::size_t b) { return ownDefs[a]->id < ownDefs[b]->id; });
  // A property named twice among the own ones: the later wins, as one by one.
  for (std::size_t j = 1; j < stored.size(); ++j)
    if (ownDefs[stored[j]]->id == ownDefs[stored[j - 1]]->id)
      return createEach(type, parent, shared, own, count, every, progress);
  std::vector<const PropertyDef*> storedDefs;
  for (std::size_t k : stored) storedDefs.push_back(ownDefs[k]);
  BatchValues batchValues(type, std::move(common), std::move(storedDefs));

  Handles made;
  reserveMore(p.childrenToChange(), count);
  num::readyPages(p.children().data() + p.children().size(), count * sizeof(HandleSerial));
  CreationBatch batch;
  // Objects that only store what they are given, their application data apart, are made on
  // every core; nothing they are given can run a callback.
  if (writeEach.empty() &&
      (written.empty() || (written.size() == 1 && ownDefs[written[0]]->id == prop::UserData))) {
    // Columns whose numbers would not be stored as they are given come as values.
    const bool asGiven =
        std::all_of(ownDefs.begin() + std::ptrdiff_t(given), ownDefs.end(),
                    [&](const PropertyDef* d) { return takesNumbersAsGiven(type, *d); });
    const PartsPlan plan{type,
                         p,
                         ownDefs,
                         stored,
                         written.empty() ? nullptr : ownDefs[written[0]],
                         written.empty() ? 0 : written[0],
                         batchValues,
                         asGiven ? given : own.size(),
                         columns,
                         listed};
    world().reserveTold(count);
    made = createInParts(plan, count, asGiven ? fill : every, progress);
    ++world().changes;
    return made;
  }
  world().reserve(count);
  made.reserve(count);
  std::vector<Value> values(own.size());
  NewObject object;
  for (std::size_t i = 0; i < count; ++i) {
    reportProgress(progress, i, count);
    object.tag.clear();
    object.values = values;
    every(i, object);
    Object& o = world().newObject(type);
    detail::linkChild(p, o);
    try {
      for (const auto& [d, v] : writeEach) detail::writeProperty(o, *d, v);
      batchValues.give(o, values, stored);
      for (std::size_t k : written) detail::writeProperty(o, *ownDefs[k], values[k]);
      o.tag = std::move(object.tag);
    } catch (...) {
      discardNew(o);
      throw;
    }
    detail::announceCreated(o);
    made.push_back(o.handle);
  }
  ++world().changes;
  for (Handle h : made)
    if (const Object* o = world().find(h); o && o->findCallback(prop::CreateFcn))
      runCallback(h, prop::CreateFcn);
  return made;
}

}  // namespace

Handles createMany(Type type, Handle parent, const PropList& shared,
                   const std::vector<std::string>& own, std::size_t count,
                   const NewObjectFill& fill, const std::function<void(double)>& progress) {
  std::vector<NumberColumn> none;
  return createBatch(type, parent, shared, own, own.size(), none, count, fill, fill, progress);
}

namespace {

// createMany with columns; a batch made in parts lists no handles unless `listed`.
Handles createWithColumns(Type type, Handle parent, const PropList& shared,
                          const std::vector<std::string>& own, std::vector<NumberColumn> columns,
                          std::size_t count, const NewObjectFill& fill,
                          const std::function<void(double)>& progress, bool listed) {
  std::vector<std::string> names = own;
  for (const NumberColumn& c : columns) {
    if (c.numbers.size() != count)
      throw Error("createMany: " + std::to_string(c.numbers.size()) + " numbers of " + c.name +
                  " for " + std::to_string(count) + " objects");
    names.push_back(c.name);
  }
  const std::size_t given = own.size();
  const NewObjectFill every = [&](std::size_t i, NewObject& o) {
    const std::span<Value> values = o.values;
    o.values = values.first(given);
    fill(i, o);
    o.values = values;
    for (std::size_t c = 0; c < columns.size(); ++c)
      values[given + c] = Value(columns[c].numbers[i]);
  };
  return createBatch(type, parent, shared, names, given, columns, count, fill, every, progress,
                     listed);
}

}  // namespace

Handles createMany(Type type, Handle parent, const PropList& shared,
                   const std::vector<std::string>& own, std::vector<NumberColumn> columns,
                   std::size_t count, const NewObjectFill& fill,
                   const std::function<void(double)>& progress) {
  return createWithColumns(type, parent, shared, own, std::move(columns), count, fill, progress,
                           true);
}

void createManyUnlisted(Type type, Handle parent, const PropList& shared,
                        const std::vector<std::string>& own, std::vector<NumberColumn> columns,
                        std::size_t count, const NewObjectFill& fill,
                        const std::function<void(double)>& progress) {
  createWithColumns(type, parent, shared, own, std::move(columns), count, fill, progress, false);
}

namespace {

// The checked changes setMany makes on objects of one type, in id order (the last of several
// pairs of one property wins), or `plain` false when they must be written object by object.
struct TypeChanges {
  Type type;
  bool plain = true;
  std::vector<std::pair<PropId, Value>> checked;
  std::vector<char> toDefault;           // per checked value, whether it is the type's default
  std::vector<const PropertyDef*> defs;  // one per given pair, in the given order
};

TypeChanges changesFor(Type type, const PropList& props) {
  TypeChanges c;
  c.type = type;
  // The root also takes defaults for other types: it is set as set() sets it.
  c.plain = type != Type::Root;
  if (!c.plain) return c;
  const TypeTable& table = typeTable(type);
  for (const PropPair& pair : props) {
    const PropertyDef& d = table.lookup(pair.first);
    c.defs.push_back(&d);
    c.plain = c.plain && plainStored(type, d);
  }
  if (!c.plain) {
    // Set object by object; what can be checked without the object is checked now.
    for (std::size_t k = 0; k < props.size(); ++k) {
      const PropertyDef& d = *c.defs[k];
      if (d.readOnly() || d.kind == PropKind::Callback || d.kind == PropKind::Handle ||
          d.kind == PropKind::Handles || d.id == prop::Children || d.id == prop::Parent)
        continue;
      checkValue(type, d, props[k].second);
    }
    return c;
  }
  for (std::size_t k = 0; k < props.size(); ++k) {
    const PropertyDef& d = *c.defs[k];
    Value v = checkValue(type, d, props[k].second);
    std::erase_if(c.checked, [&](const auto& e) { return e.first == d.id; });
    c.checked.emplace_back(d.id, std::move(v));
  }
  std::sort(c.checked.begin(), c.checked.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, v] : c.checked)
    c.toDefault.push_back(v.identical(table.find(id)->defaultValue) ? 1 : 0);
  return c;
}

bool sameValues(const Object::Values& a, const Object::Values& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.first == y.first && x.second.identical(y.second);
  });
}

// Writes the changes into `values` (sorted by id), as a single set would: a value equal to its
// default is erased rather than stored.
template <class Values>
void applyChanges(Values& values, const TypeChanges& c) {
  for (std::size_t k = 0; k < c.checked.size(); ++k) {
    const auto& [id, v] = c.checked[k];
    auto it = std::lower_bound(values.begin(), values.end(), id,
                               [](const auto& e, PropId key) { return e.first < key; });
    const bool present = it != values.end() && it->first == id;
    if (c.toDefault[k]) {
      if (present) values.erase(it);
    } else if (present) {
      it->second = v;
    } else {
      values.emplace(it, id, v);
    }
  }
}

// The look `from` of rows (none for rows that read no shared values) with the changes applied.
// The table stays.
SharedRef appliedTo(const SharedRef& from, const TypeChanges& c) {
  Object::Values values = from ? from->common : Object::Values();
  applyChanges(values, c);
  if (from && sameValues(from->common, values)) return from;
  if (values.empty() && !(from && from->tableSlot)) return {};
  auto* made = new SharedValues;
  made->common = std::move(values);
  if (from) made->tableSlot = from->tableSlot;
  return SharedRef(made);
}

// Whether a change touches a value that objects holding `set` keep in their rows of a store's
// table.
bool touchesRows(const SharedValues* set, const TypeChanges& c) {
  if (!set || !set->table()) return false;
  const auto& ids = set->table()->ids;
  return std::any_of(c.checked.begin(), c.checked.end(), [&](const auto& e) {
    return std::binary_search(ids.begin(), ids.end(), e.first);
  });
}

// Whether `set` holds a value of one of the changed ids, shared or in the table it refers to.
bool holdsChanged(const SharedValues* set, const TypeChanges& c) {
  if (!set) return false;
  if (touchesRows(set, c)) return true;
  const auto& common = set->common;
  return std::any_of(c.checked.begin(), c.checked.end(), [&](const auto& e) {
    const auto it = std::lower_bound(common.begin(), common.end(), e.first,
                                     [](const auto& v, PropId key) { return v.first < key; });
    return it != common.end() && it->first == e.first;
  });
}

// Writes the changes into a whole object as set() writes them one after another, telling no one
// and counting nothing: an object whose shared set holds a changed value first takes all of the
// set's values as its own. Touches the object alone, so objects apart may be written on any core.
void writeChanges(Object& o, const TypeChanges& c) {
  if (holdsChanged(o.shared(), c)) o.detachShared();
  applyChanges(o.values, c);
}

// The new looks of rows of batches, one per batch and old look, each made once from the old look
// with the changes applied and listed by its batch (BatchRows::listLooks), which may give a look
// it lists already in its place.
struct NewLooks {
  struct Entry {
    BatchRows* batch;
    SharedRef from, to;
  };
  std::vector<Entry> entries;
  std::size_t last = 0;  // rows of one look mostly follow each other

  // The entry of `from` in `batch`, added (without its new look) when there is none.
  std::size_t indexOf(BatchRows* batch, const SharedValues* from) {
    if (last < entries.size() && entries[last].batch == batch && entries[last].from.get() == from)
      return last;
    last = static_cast<std::size_t>(
        std::find_if(entries.begin(), entries.end(),
                     [&](const Entry& e) { return e.batch == batch && e.from.get() == from; }) -
        entries.begin());
    if (last == entries.size()) entries.push_back({batch, SharedRef(from), {}});
    return last;
  }
};

// The types of the objects, each with the place it first comes at, in that order, and the place
// of the first handle of no live object (the count when none).
struct TypesMet {
  std::vector<std::pair<Type, std::size_t>> first;
  std::size_t invalid = 0;
};

// What one part of the objects holds, read on one core: what TypesMet tells of it, the looks its
// rows read by batch in the order they first come, whether its handles run strictly one way as
// the list's first two do (then no object comes twice), and how many the observers know.
struct PartMet {
  TypesMet types;
  std::vector<std::pair<BatchRows*, const SharedValues*>> looks;
  bool oneWay = true;
  std::size_t announced = 0;
  std::size_t runAt = 0;  // where the part's announced objects come in the record
  // Filled as the part is set: per look, its entry among the new looks.
  std::vector<std::size_t> entries;

  // The place of a row's batch and look among `looks`, looking first at the one found last.
  std::size_t lookOf(const std::pair<BatchRows*, const SharedValues*>& key,
                     std::size_t& last) const {
    if (last < looks.size() && looks[last] == key) return last;
    last = static_cast<std::size_t>(std::find(looks.begin(), looks.end(), key) - looks.begin());
    return last;
  }
};

constexpr std::size_t kPart = std::size_t{1} << 10;

std::size_t partEnd(const Handles& hs, std::size_t k) {
  return std::min(hs.size(), (k + 1) * kPart);
}

// The objects read in parts on several cores, and the types met over all of them.
std::vector<PartMet> survey(const Handles& hs, TypesMet& all) {
  std::vector<PartMet> parts((hs.size() + kPart - 1) / kPart);
  World& w = world();
  const bool rising = hs.size() < 2 || hs[0] < hs[1];
  onEveryCore(parts.size(), [&](std::size_t k) {
    PartMet& part = parts[k];
    TypesMet& f = part.types;
    f.invalid = hs.size();
    // Counted here and written to the part once it is read, as the parts lie side by side.
    std::size_t announced = 0;
    const std::size_t end = partEnd(hs, k);
    for (std::size_t i = k * kPart; i < end; ++i) {
      // What is read of a row of a batch is read in the batch.
      std::size_t r = 0;
      BatchRows* rows = w.waitingRow(hs[i], r);
      const Object* o = rows ? nullptr : w.findWhole(hs[i]);
      if (!rows && !o) {
        f.invalid = i;
        break;
      }
      const Type type = rows ? rows->type() : o->type;
      if (std::none_of(f.first.begin(), f.first.end(),
                       [&](const auto& e) { return e.first == type; }))
        f.first.emplace_back(type, i);
      if (i > 0 && (rising ? !(hs[i - 1] < hs[i]) : !(hs[i - 1] > hs[i]))) part.oneWay = false;
      if (rows) {
        const std::pair<BatchRows*, const SharedValues*> look{rows, rows->look(r)};
        if (part.looks.empty() || part.looks.back() != look)
          if (std::find(part.looks.begin(), part.looks.end(), look) == part.looks.end())
            part.looks.push_back(look);
      }
      if (rows ? rows->announced() : o->announced) ++announced;
    }
    part.announced = announced;
  });
  all.invalid = hs.size();
  for (const PartMet& part : parts) {
    const TypesMet& f = part.types;
    all.invalid = std::min(all.invalid, f.invalid);
    for (const auto& [t, i] : f.first)
      if (std::none_of(all.first.begin(), all.first.end(),
                       [type = t](const auto& e) { return e.first == type; }))
        all.first.emplace_back(t, i);
  }
  return parts;
}

// Sets the objects on several cores, as setting them one after another does: rows of batches are
// given a new look made once per old look, in the order the rows first bring it, and whole objects
// are written each on the core that reads its part. False, with nothing changed, for the lists only
// one after another can set: a handle given twice, objects set one by one, changes that touch rows
// of a store's table, types whose pairs would tell apart records, or a batch that cannot keep
// so many looks apart.
bool setInParts(const Handles& hs, Handles* given, std::vector<PartMet>& parts,
                const std::vector<TypeChanges>& types, const std::vector<std::size_t>& limitMoves) {
  if (hs.empty()) return true;
  auto typeIndex = [&](Type t) {
    return static_cast<std::size_t>(
        std::find_if(types.begin(), types.end(),
                     [&](const TypeChanges& c) { return c.type == t; }) -
        types.begin());
  };
  for (const TypeChanges& c : types) {
    if (!c.plain || c.defs.size() != types[0].defs.size()) return false;
    for (std::size_t k = 0; k < c.defs.size(); ++k)
      if (c.defs[k]->id != types[0].defs[k]->id) return false;
  }
  for (const PartMet& part : parts) {
    if (!part.oneWay) return false;
    for (const auto& [rows, look] : part.looks)
      if (touchesRows(look, types[typeIndex(rows->type())])) return false;
  }
  // The new looks, in the order the old ones first come.
  NewLooks looks;
  std::size_t announced = 0;
  for (PartMet& part : parts) {
    for (const auto& [rows, look] : part.looks) part.entries.push_back(looks.indexOf(rows, look));
    part.runAt = announced;
    announced += part.announced;
  }
  // Each batch lists its new looks at once, before any row reads one.
  std::vector<BatchRows*> batches;
  for (const NewLooks::Entry& e : looks.entries)
    if (std::find(batches.begin(), batches.end(), e.batch) == batches.end())
      batches.push_back(e.batch);
  for (BatchRows* rows : batches) {
    std::vector<SharedRef> made;
    for (const NewLooks::Entry& e : looks.entries)
      if (e.batch == rows) made.push_back(appliedTo(e.from, types[typeIndex(rows->type())]));
    if (!rows->listLooks(made)) return false;
    std::size_t j = 0;
    for (NewLooks::Entry& e : looks.entries)
      if (e.batch == rows) e.to = std::move(made[j++]);
  }
  // A list of objects all known to the observers is their record itself: given away, or lent
  // while setMany's own batch is the only one open (it ends before setMany returns).
  const bool whole = announced == hs.size() && (given != nullptr || detail::openBatches() == 1);
  Handles run;
  if (!whole) {
    num::resizeReady(run, announced);
  }
  World& w = world();
  onEveryCore(parts.size(), [&](std::size_t p) {
    PartMet& part = parts[p];
    std::size_t at = part.runAt, last = 0;
    for (std::size_t i = p * kPart; i < partEnd(hs, p); ++i) {
      std::size_t r = 0;
      if (BatchRows* rows = w.waitingRow(hs[i], r)) {
        // A row holds no values of its own, and its batch counts the looks it holds once.
        const std::size_t j = part.lookOf({rows, rows->look(r)}, last);
        rows->setListedLookOf(r, looks.entries[part.entries[j]].to.get());
        if (rows->announced() && !whole) run[at++] = hs[i];
        continue;
      }
      Object& o = *w.findWhole(hs[i]);
      writeChanges(o, types[types.size() == 1 ? 0 : typeIndex(o.type)]);
      if (o.announced && !whole) run[at++] = o.handle;
    }
  });
  if (std::any_of(limitMoves.begin(), limitMoves.end(), [](std::size_t n) { return n != 0; }))
    for (Handle h : hs)
      if (limitMoves[typeIndex(typeOf(h))] != 0) w.changed(h);
  std::vector<PropId> ids;
  for (const PropertyDef* d : types[0].defs) ids.push_back(d->id);
  if (whole && !given) {
    detail::deferLentRun(hs, std::move(ids));
    return true;
  }
  if (whole) run = std::move(*given);
  if (!run.empty()) detail::deferRun(std::move(run), std::move(ids));
  return true;
}

}  // namespace

namespace {

void setManyOf(const Handles& hs, Handles* given, const PropList& props) {
  if (props.empty()) return;
  // Every object and value checked first, once per type, in the order the objects come.
  TypesMet met;
  std::vector<PartMet> parts = survey(hs, met);
  std::vector<TypeChanges> types;
  for (const auto& [t, i] : met.first) {
    if (met.invalid < i) break;
    types.push_back(changesFor(t, props));
  }
  if (met.invalid < hs.size()) world().require(hs[met.invalid]);
  std::vector<std::size_t> limitMoves;  // per type, the given pairs that may move axes limits
  for (const TypeChanges& c : types)
    limitMoves.push_back(static_cast<std::size_t>(
        std::count_if(c.defs.begin(), c.defs.end(),
                      [&](const PropertyDef* d) { return mayMoveAxesLimits(c.type, d->id); })));
  // A new marker reach is counted for every object given, whichever way it is written below.
  if (std::any_of(types.begin(), types.end(), [](const TypeChanges& c) {
        return std::any_of(c.defs.begin(), c.defs.end(),
                           [](const PropertyDef* d) { return changesMarkerReach(d->id); });
      }))
    world().resized(hs);
  // The objects written alike, told as one record; objects set one by one end the run.
  ChangeBatch batch;
  if (setInParts(hs, given, parts, types, limitMoves)) return;
  Handles run;
  std::vector<PropId> runIds;
  auto endRun = [&] {
    if (!run.empty()) detail::deferRun(std::move(run), runIds);
    run = {};
  };
  NewLooks looks;
  World& w = world();
  for (std::size_t i = 0; i < hs.size(); ++i) {
    const Handle h = hs[i];
    const Type type = typeOf(h);  // a row of a batch set by set() may stay a row
    std::size_t k = 0;
    while (types[k].type != type) ++k;
    const TypeChanges& c = types[k];
    if (!c.plain) {
      endRun();
      set(h, props);
      continue;
    }
    std::size_t r = 0;
    BatchRows* rows = w.waitingRow(h, r);
    bool announced = false;
    if (rows && !touchesRows(rows->look(r), c)) {
      NewLooks::Entry& e = looks.entries[looks.indexOf(rows, rows->look(r))];
      if (!e.to) e.to = appliedTo(e.from, c);
      // The batch may give a look it lists already in place of the new one: kept for the next.
      if (!rows->setLookOf(r, e.to)) rows = nullptr;
    } else {
      rows = nullptr;
    }
    if (rows) {
      // A row reads the new look, counted by its batch: it stays a row.
      announced = rows->announced();
    } else {
      Object& o = w.require(h);
      writeChanges(o, c);
      announced = o.announced;
    }
    if (limitMoves[k] != 0) world().changed(h);
    if (!announced) continue;
    if (run.empty() || runIds.size() != c.defs.size() ||
        !std::equal(runIds.begin(), runIds.end(), c.defs.begin(),
                    [](PropId id, const PropertyDef* d) { return id == d->id; })) {
      endRun();
      runIds.clear();
      for (const PropertyDef* d : c.defs) runIds.push_back(d->id);
      run.reserve(hs.size() - i);
    }
    run.push_back(h);
  }
  endRun();
}

}  // namespace

void setMany(const Handles& hs, const PropList& props) {
  setManyOf(hs, nullptr, props);
}

namespace detail {

bool restyleRow(Handle h, const PropList& props) {
  World& w = world();
  std::size_t r = 0;
  BatchRows* rows = w.waitingRow(h, r);
  if (!rows || props.empty()) return false;
  const TypeChanges c = changesFor(rows->type(), props);
  if (!c.plain || touchesRows(rows->look(r), c)) return false;
  // Points restyled one after another mostly go from one look to the same new one: the look
  // given last is given again, instead of a set of their own to each.
  BatchRows::Restyle& last = rows->lastRestyle;
  const SharedValues* from = rows->look(r);
  const bool again = last.from.get() == from && from &&
                     std::equal(c.checked.begin(), c.checked.end(), last.changes.begin(),
                                last.changes.end(), [](const auto& a, const auto& b) {
                                  return a.first == b.first && a.second.identical(b.second);
                                });
  if (!again) {
    last.from = SharedRef(from);
    last.made = appliedTo(last.from, c);
    last.changes = c.checked;
  }
  if (!rows->setLookOf(r, last.made)) return false;
  DressedRow dressed;
  const Object& o = dressed.dress(*rows, r);
  for (const PropertyDef* d : c.defs) {
    if (changesMarkerReach(d->id)) w.resized(h);
    notifyChanged(o, d->id);
  }
  return true;
}

}  // namespace detail

void setMany(Handles&& hs, const PropList& props) {
  setManyOf(hs, &hs, props);
}

namespace detail {

namespace {

// A single real number: what a coordinate of a point holds, kept in its store's table.
constexpr auto isRowNumber = PointTable::isBareNumber;

void mix(std::size_t& h, std::size_t x) {
  h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

void mixValue(std::size_t& h, const Value& v) {
  mix(h, static_cast<std::size_t>(v.kind()));
  for (std::size_t d : v.dims()) mix(h, d);
  if (v.isChar()) {
    mix(h, std::hash<std::u16string>()(v.utf16()));
  } else if (v.isNumeric()) {
    for (double x : v.numbers()) mix(h, static_cast<std::size_t>(std::bit_cast<std::uint64_t>(x)));
  }
}

// The bits of the single real number `o` holds for `id`, or nullopt when it holds none.
std::optional<std::uint64_t> numberBits(const Object& o, PropId id) {
  for (const auto& [at, v] : o.values)
    if (at == id)
      return isRowNumber(v) ? std::optional(std::bit_cast<std::uint64_t>(v.number(0)))
                            : std::nullopt;
  return std::nullopt;
}

// Whether a point has a height: then its ZData lies in its store's table beside XData and YData.
bool hasHeight(const Object& o) {
  return numberBits(o, prop::ZData).has_value();
}

// Which values of the points of a batch their looks hold: every value but the coordinates of
// the store's table and those the model writes itself (the handle of a menu), which a row's
// record keeps.
class LookValues {
 public:
  LookValues(Type type, std::vector<PropId> columns) : columns_(std::move(columns)) {
    std::sort(columns_.begin(), columns_.end());
    for (const PropertyDef& d : typeTable(type).defs()) {
      if (d.id >= held_.size()) held_.resize(d.id + 1, 0);
      held_[d.id] = plainStored(type, d);
    }
    for (PropId id : columns_) held_[id] = 0;
  }
  const std::vector<PropId>& columns() const { return columns_; }
  bool holds(PropId id) const { return id < held_.size() && held_[id] != 0; }
  bool inColumn(PropId id) const {
    return std::binary_search(columns_.begin(), columns_.end(), id);
  }
  // Whether point `o` holds what its row cannot: a value neither its look nor its table holds, a
  // callback, application data or a handle kept from handle lists.
  bool needsRecord(const Object& o) const {
    if (o.handleVisibility != HandleVisibility::On) return true;
    if (o.hasRare && (!o.rare().empty() || !o.appData().empty())) return true;
    return std::any_of(o.values.begin(), o.values.end(), [&](const auto& entry) {
      return !holds(entry.first) && !inColumn(entry.first);
    });
  }

 private:
  std::vector<PropId> columns_;  // sorted
  std::vector<char> held_;       // by id
};

// Hash of the values of `o` its look holds.
std::size_t lookHash(const Object& o, const LookValues& kept) {
  std::size_t h = 0;
  for (const auto& [id, v] : o.values) {
    if (!kept.holds(id)) continue;
    mix(h, id);
    mixValue(h, v);
  }
  return h;
}

// Whether the values of `o` its look holds are those of `look`.
bool hasLook(const Object& o, const LookValues& kept, const PropValues& look) {
  auto l = look.begin();
  for (const auto& [id, v] : o.values) {
    if (!kept.holds(id)) continue;
    if (l == look.end() || l->first != id || !l->second.identical(v)) return false;
    ++l;
  }
  return l == look.end();
}

// What point `o` holds beyond its row goes to the row's record, made as a change after the
// point became a row makes it.
void keepInRecord(Object& o, const LookValues& kept) {
  Object& record = *world().find(o.handle);
  record.handleVisibility = o.handleVisibility;
  if (o.hasRare) record.rareMade().copyFrom(o.rare());
  for (auto& [id, v] : o.values)
    if (!kept.holds(id) && !kept.inColumn(id)) record.storeValue(id, std::move(v));
}

// The first points of `part`, each holding a single real number for each of the columns, kept as
// the rows of a batch: those numbers in one table, the values a look holds in the row's look,
// each look kept once, and anything else in the row's record. As many as the looks a batch keeps
// apart allow: returns how many.
std::size_t keepPartAsRows(std::span<Object* const> part, const LookValues& kept) {
  const std::vector<PropId>& columns = kept.columns();
  std::size_t n = part.size();
  const Object& first = *part[0];
  auto rows = std::make_unique<BatchRows>(first.type, first.parent, first.handle.serial(), n);
  TableSlot& table = rows->addTable(columns);

  // Each point's look: the previous point's mostly, else one of the same hash.
  std::vector<SharedRef> looks;
  std::vector<std::uint16_t> lookOf(n, 0);
  std::unordered_multimap<std::size_t, std::uint16_t> byHash;
  std::size_t last = SIZE_MAX;
  for (std::size_t r = 0; r < n; ++r) {
    const Object& o = *part[r];
    if (last != SIZE_MAX && hasLook(o, kept, looks[last]->common)) {
      lookOf[r] = static_cast<std::uint16_t>(last);
      continue;
    }
    const std::size_t h = lookHash(o, kept);
    auto [it, end] = byHash.equal_range(h);
    while (it != end && !hasLook(o, kept, looks[it->second]->common)) ++it;
    if (it == end) {
      if (looks.size() == BatchRows::kMostLooks) {
        n = r;
        lookOf.resize(n);
        break;
      }
      auto* set = new SharedValues;
      for (const auto& [id, v] : o.values)
        if (kept.holds(id)) set->common.emplace_back(id, v);
      set->tableSlot = &table;
      it = byHash.emplace(h, static_cast<std::uint16_t>(looks.size()));
      looks.emplace_back(set);
    }
    last = it->second;
    lookOf[r] = it->second;
  }
  for (std::size_t k = 0; k < columns.size(); ++k) {
    NumberBlocks& column = table.toFill().columns[k].numbers;
    column.resize(n);
    double* numbers = column.data();
    for (std::size_t r = 0; r < n; ++r)
      numbers[r] = std::bit_cast<double>(*numberBits(*part[r], columns[k]));
  }

  if (n < part.size()) rows->keep(n);
  fillRows(*rows, [&](std::size_t r) -> const Object& { return *part[r]; });
  rows->setLooks(std::move(looks), std::move(lookOf));
  world().addRows(std::move(rows));
  for (std::size_t r = 0; r < n; ++r)
    if (kept.needsRecord(*part[r])) keepInRecord(*part[r], kept);
  return n;
}

}  // namespace

void fillRows(BatchRows& rows, const std::function<const Object&(std::size_t)>& objectOf) {
  const std::size_t n = rows.count();
  const std::size_t size = partOf(n);
  rows.setPartRows(size);
  for (std::size_t begin = 0; begin < n; begin += size) {
    std::string text;
    std::vector<std::uint32_t> ends;
    for (std::size_t r = begin; r < std::min(n, begin + size); ++r) {
      text.append(objectOf(r).tag.view());
      if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw Error("The tags of these objects are too long");
      ends.push_back(static_cast<std::uint32_t>(text.size()));
    }
    rows.setPart(begin / size, std::move(text), std::move(ends));
  }
  bool anyData = false;
  std::vector<std::uint64_t> words(n, 0);
  for (std::size_t r = 0; r < n; ++r) {
    const Object& o = objectOf(r);
    rows.setVisible(r, o.visible);
    rows.setSelected(r, o.selected);
    if (o.userData.word() == 0) continue;
    SharedValue counted = o.userData;  // the row's count, passed to the batch
    words[r] = counted.word();
    counted.forget();
    anyData = true;
  }
  if (anyData) rows.takeData(words);
}

void keepAsRows(std::span<Object* const> run) {
  if (run.empty()) return;
  const LookValues flat(run[0]->type, {prop::XData, prop::YData});
  const LookValues raised(run[0]->type, {prop::XData, prop::YData, prop::ZData});
  std::size_t begin = 0;
  while (begin < run.size()) {
    // A batch runs while its points hold the same coordinates, with a height or without.
    const bool height = hasHeight(*run[begin]);
    std::size_t end = begin + 1;
    while (end < run.size() && hasHeight(*run[end]) == height) ++end;
    begin += keepPartAsRows(run.subspan(begin, end - begin), height ? raised : flat);
  }
}

}  // namespace detail

}  // namespace calvian::hg
