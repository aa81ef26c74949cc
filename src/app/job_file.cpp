#include "app/job_file.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/text_rescale.h"
#include "mainwin/point_label.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/job_changes.h"
#include "state/program_state.h"
#include "state/shape_as_cancelled.h"

namespace calvian {
namespace {

using val::Value;

Value seleccionadosValue() {
  const auto& rows = programState().seleccionados;
  if (rows.empty()) return Value();
  std::vector<double> columnMajor(rows.size() * 4);
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t c = 0; c < 4; ++c) columnMajor[i + rows.size() * c] = rows[i][c];
  return Value::matrix(rows.size(), 4, std::move(columnMajor));
}

// Puts back the userdata the save replaced, whatever happens to the save.
class UserDataRestorer {
 public:
  void remember(hg::Handle h) { saved_.emplace_back(h, hg::userDataOf(h)); }
  ~UserDataRestorer() {
    for (auto& [h, v] : saved_)
      if (hg::ishandle(h)) hg::set(h, hg::prop::UserData, v);
  }

 private:
  std::vector<std::pair<hg::Handle, Value>> saved_;
};

// What opening a job brings back of the main window besides the record: the drawing axes and the
// profiles laid over the plan, each moved in whole.
bool movedInWhole(hg::Handle child) {
  if (hg::typeOf(child) != hg::Type::Axes) return false;
  const std::string tag = hg::tagOf(child);
  return tag == "QUELVARAXES" || tag.rfind("AxesPerfil:", 0) == 0;
}

// Leaves the window's other children (controls, menus, tool axes) out of the file while it is
// written, and puts their Serializable back whatever happens to the save: opening a job does
// not read them, so the file does not hold them.
class OthersLeftOut {
 public:
  explicit OthersLeftOut(hg::Handle fig) {
    for (hg::Handle child : hg::children(fig)) {
      if (movedInWhole(child)) continue;
      left_.emplace_back(child, hg::get(child, "Serializable"));
      hg::set(child, "Serializable", Value("off"));
    }
  }
  ~OthersLeftOut() {
    for (auto& [h, v] : left_)
      if (hg::ishandle(h)) hg::set(h, "Serializable", v);
  }
  OthersLeftOut(const OthersLeftOut&) = delete;
  OthersLeftOut& operator=(const OthersLeftOut&) = delete;

 private:
  std::vector<std::pair<hg::Handle, Value>> left_;
};

// The current layer: the value of the layer pop-up.
Value currentLayerValue(hg::Handle fig) {
  Value layer;
  // Found among the window's controls: the search never walks the drawing.
  for (hg::Handle p : hg::findall(fig, hg::Query().type(hg::Type::Uicontrol).tag("PopUpDeCapas")))
    layer = hg::get(p, "Value");
  return layer;
}

bool namesAnObject(const Value& v) {
  return v.isDouble() && v.numel() == 1 && v.number(0) != hg::kRoot && hg::ishandle(v.number(0));
}

}  // namespace

Value buildJobState(bool chosenData) {
  const ProgramState& s = programState();
  Value job = Value::structure();
  job.setField("xlim", hg::get(s.ax, hg::prop::XLim));
  job.setField("ylim", hg::get(s.ax, hg::prop::YLim));
  const Value* tol = s.valoresPorDefecto.findField("tol");
  job.setField("tol", tol ? *tol : Value());
  job.setField("layers", hg::getappdata(s.fig, "layers"));
  job.setField("seleccionados", chosenData ? seleccionadosValue() : Value());
  job.setField("variograma", s.variograma);
  job.setField("currentLayer", currentLayerValue(s.fig));
  job.setField("escala", Value(s.escala));
  return job;
}

Value jobContent(bool chosenData) {
  const ProgramState& s = programState();
  if (s.fig == hg::kRoot || !hg::ishandle(s.fig) || s.ax == hg::kRoot || !hg::ishandle(s.ax))
    return Value();
  Value content = buildJobState(chosenData);
  content.removeField("xlim");
  content.removeField("ylim");
  content.removeField("escala");
  return content;
}

void writeJobFile(const std::filesystem::path& file) {
  ProgramState& s = programState();
  // The records put in place for the file and taken back are not changes of the job.
  const NotAJobChange saving;
  // The plan is written as the open dialogs' Cancel leaves it: a job opened again holds no
  // shape's frame in place of its line and no dialog's mark. Declared first, it puts the frame
  // back last, after the userdata below.
  const PlanAsCancelLeavesIt asCancelled;
  UserDataRestorer restorer;
  const OthersLeftOut othersLeftOut(s.fig);
  const Value jobState = buildJobState();
  restorer.remember(s.ax);
  hg::set(s.ax, hg::prop::UserData, jobState);
  try {
    hg::deleteObjects(s.letrerito);
  } catch (const std::exception&) {
  }
  s.letrerito.clear();
  for (hg::Handle r : hg::findall(s.fig, hg::Query().type(hg::Type::Rectangle))) {
    const Value& ud = hg::userDataOf(r);
    if (!namesAnObject(ud)) continue;
    const hg::Handle line = ud.number(0);
    const hg::Type type = hg::typeOf(line);
    if (type != hg::Type::Line && type != hg::Type::Patch) continue;
    Value record = Value::structure();
    record.setField("xdata", hg::get(line, hg::prop::XData));
    record.setField("ydata", hg::get(line, hg::prop::YData));
    restorer.remember(r);
    hg::set(r, hg::prop::UserData, record);
  }
  // The window itself is the program's, not the job's: written as its type alone.
  hg::hgsave(s.fig, file, false);
}

namespace {

bool isLimits(const Value* v) {
  return v && v->isDouble() && v->numel() == 2 && std::isfinite(v->number(0)) &&
         std::isfinite(v->number(1)) && v->number(0) < v->number(1);
}

bool isTextList(const Value& v) {
  if (!v.isCell()) return false;
  for (const Value& item : v.cells())
    if (!item.isChar() || item.rows() > 1) return false;
  return true;
}

// A field that is missing or empty, or else passes the test.
template <class Test>
bool emptyOr(const Value& record, std::string_view name, Test test) {
  const Value* v = record.findField(name);
  return !v || v->isEmpty() || test(*v);
}

}  // namespace

std::optional<std::string> jobStateProblem(const Value& record) {
  if (!record.isStruct() || record.numel() != 1) return "no job record in the drawing";
  if (!isLimits(record.findField("xlim")) || !isLimits(record.findField("ylim")))
    return "the drawing limits are not two increasing numbers";
  if (!emptyOr(record, "tol", [](const Value& v) {
        return v.isDouble() && v.numel() == 1 && std::isfinite(v.number(0));
      }))
    return "the snap tolerance is not a number";
  if (!emptyOr(record, "layers", isTextList)) return "the layer list is not a list of texts";
  if (!emptyOr(record, "seleccionados",
               [](const Value& v) { return v.isDouble() && v.cols() == 4; }))
    return "the selection is not a table of four columns";
  if (!emptyOr(record, "variograma", [](const Value& v) { return v.isStruct() && v.numel() == 1; }))
    return "the variogram is not a record";
  if (!emptyOr(record, "currentLayer", [](const Value& v) {
        return v.isDouble() && v.numel() == 1 && std::isfinite(v.number(0));
      }))
    return "the current layer is not a number";
  if (!emptyOr(record, "escala", [](const Value& v) {
        return v.isDouble() && v.numel() == 1 && std::isnormal(v.number(0)) && v.number(0) > 0;
      }))
    return "the text zoom factor is not a positive number";
  return std::nullopt;
}

bool isJobState(const Value& record) {
  return !jobStateProblem(record);
}

double savedEscala(const Value& record, hg::Handle axes) {
  if (const Value* v = record.isStruct() ? record.findField("escala") : nullptr;
      v && v->isDouble() && v->numel() == 1 && std::isnormal(v->number(0)) && v->number(0) > 0)
    return v->number(0);
  // A job written before the record held it: the factor its texts are shown at, each text's size
  // over its base size, the middle one of them when they disagree.
  const Value* fallbackField = programState().valoresPorDefecto.findField("FontSize");
  const double fallback = fallbackField && fallbackField->isNumeric() && !fallbackField->isEmpty()
                              ? fallbackField->number(0)
                              : 10;
  std::vector<double> factors;
  for (hg::Handle t : hg::findall(axes, hg::Query().type(hg::Type::Text))) {
    const std::string& tag = hg::tagOf(t);
    if (tag == "letrerito" || tag == "xplorador" || isPointLabel(t)) continue;
    const double base = editor::baseSizeOf(tag).value_or(fallback);
    const double factor = hg::get(t, hg::prop::FontSize).number(0) / base;
    if (std::isnormal(factor) && factor > 0) factors.push_back(factor);
  }
  if (factors.empty()) return 1;
  const auto middle = factors.begin() + static_cast<std::ptrdiff_t>(factors.size() / 2);
  std::nth_element(factors.begin(), middle, factors.end());
  return *middle;
}

}  // namespace calvian
