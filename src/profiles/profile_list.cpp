#include "profiles/profile_list.h"

#include <cmath>

#include "editor/profile_placement.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "state/main_window_state.h"

namespace calvian::profiles {

using val::Value;

namespace {

bool alive(hg::Handle h) {
  return h != 0 && hg::ishandle(h);
}

void clampContador() {
  EditorState& e = editorState();
  const int n = static_cast<int>(e.p_handle.size());
  if (n == 0)
    e.contador = 0;
  else if (e.contador < 1)
    e.contador = 1;
  else if (e.contador > n)
    e.contador = n;
}

}  // namespace

bool inPlan(hg::Handle h) {
  if (!alive(h)) return false;
  const Value u = hg::get(h, "UserData");
  return !(u.isNumeric() && u.numel() == 1 && u.number(0) == -2);
}

hg::Handle traceOf(const ProfileRow& row) {
  if (std::isnan(row.trace)) return 0;
  const hg::Handle h = static_cast<hg::Handle>(row.trace);
  return alive(h) ? h : 0;
}

hg::Handles planLetters(const ProfileRow& row) {
  hg::Handles letters;
  if (!alive(row.frame)) return letters;
  const Value u = hg::get(row.frame, "UserData");
  if (!u.isNumeric()) return letters;
  for (double h : u.numbers())
    if (alive(static_cast<hg::Handle>(h))) letters.push_back(static_cast<hg::Handle>(h));
  return letters;
}

void setPlanLetters(const ProfileRow& row, const hg::Handles& letters) {
  std::vector<double> hs(letters.begin(), letters.end());
  hg::set(row.frame, "UserData", hs.empty() ? Value() : Value::column(hs));
}

RowState stateOf(const ProfileRow& row) {
  if (!alive(row.axes) || !alive(row.frame)) return RowState::None;
  const Value u = hg::get(row.frame, "UserData");
  if (!u.isEmpty()) return RowState::Drawn;
  return traceOf(row) ? RowState::Traced : RowState::Placed;
}

ProfileRow* currentRow() {
  EditorState& e = editorState();
  if (e.contador < 1 || e.contador > static_cast<int>(e.p_handle.size())) return nullptr;
  return &e.p_handle[static_cast<std::size_t>(e.contador) - 1];
}

RowState currentState() {
  const ProfileRow* row = currentRow();
  return row ? stateOf(*row) : RowState::None;
}

std::string rowTag(const char* prefix, std::size_t number) {
  return prefix + std::to_string(number);
}

void tagRows() {
  const auto& rows = editorState().p_handle;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ProfileRow& r = rows[i];
    if (alive(r.axes)) hg::set(r.axes, "Tag", Value(rowTag("AxesPerfil:", i + 1)));
    if (alive(r.frame)) hg::set(r.frame, "Tag", Value(rowTag("RectanguloPerfil:", i + 1)));
    if (const hg::Handle t = traceOf(r)) hg::set(t, "Tag", Value(rowTag("PlantaPerfil:", i + 1)));
    for (hg::Handle l : planLetters(r)) hg::set(l, "Tag", Value(rowTag("TextosPerfil:", i + 1)));
  }
}

void removeRow(std::size_t index) {
  EditorState& e = editorState();
  if (index >= e.p_handle.size()) return;
  const ProfileRow row = e.p_handle[index];
  hg::deleteObjects(planLetters(row));
  if (const hg::Handle t = traceOf(row)) hg::set(t, "Tag", Value(""));
  hg::deleteObjects({row.axes, row.frame});
  e.p_handle.erase(e.p_handle.begin() + static_cast<std::ptrdiff_t>(index));
  if (e.contador > static_cast<int>(index)) --e.contador;
  clampContador();
  tagRows();
}

void dropDeadRows() {
  auto& rows = editorState().p_handle;
  for (std::size_t i = rows.size(); i-- > 0;)
    if (!alive(rows[i].axes) || !alive(rows[i].frame)) removeRow(i);
  clampContador();
}

void rebuildRowsFromTags() {
  EditorState& e = editorState();
  e.p_handle.clear();
  const hg::Handle fig = mainWindowState().fig, ax = mainWindowState().ax;
  for (std::size_t n = 1;; ++n) {
    const hg::Handles axes =
        hg::findall(fig, hg::Query().type(hg::Type::Axes).tag(rowTag("AxesPerfil:", n)));
    const hg::Handles frames =
        hg::findall(ax, hg::Query().type(hg::Type::Line).tag(rowTag("RectanguloPerfil:", n)));
    if (axes.empty() || frames.empty()) break;
    const hg::Handles traces = hg::findall(ax, hg::Query().tag(rowTag("PlantaPerfil:", n)));
    ProfileRow row{axes.front(), frames.front(), std::nan("")};
    if (!traces.empty()) row.trace = static_cast<double>(traces.front());
    // Letters found become the frame's; without any the frame keeps what it holds (the mark of
    // a frame the user deleted, which Undo brings back).
    if (const hg::Handles letters =
            hg::findall(ax, hg::Query().type(hg::Type::Text).tag(rowTag("TextosPerfil:", n)));
        !letters.empty())
      setPlanLetters(row, letters);
    e.p_handle.push_back(row);
  }
  clampContador();
  // Over their frames, each shown as the rule of the rows shows it; rows copied into the plan
  // stay hidden behind the copies until the window brings them back.
  editor::placeProfileAxes();
}

}  // namespace calvian::profiles
