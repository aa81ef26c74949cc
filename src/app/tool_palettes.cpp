/*
 * Shows and hides the floating button palettes and swaps a chosen line tool into toolbar 2. The
 * handle lists in the program state are shared by all of this: sax_botonera4, 5 and 6 hold the
 * line, point and selection palettes, sax_botonera2 the toolbar's hosts and sax_botonera3 the
 * small palette buttons. Whether a palette is open is not stored but read from its buttons.
 * Palettes close one another through dispatched action names, so registerToolPalettes must have
 * run first.
 */
#include "app/tool_palettes.h"

#include <utility>

#include "platform/graphics/console.h"
#include "platform/graphics/object_api.h"
#include "platform/value/text_number.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// A palette is open while any of its buttons is shown and reachable; a palette created with its
// buttons hidden counts as closed, whatever their handle visibility.
bool isOpen(const hg::Handles& palette) {
  // Both properties must be on for the same button. An empty palette counts as closed.
  for (hg::Handle b : palette)
    if (hg::get(b, "HandleVisibility").str() == "on" && hg::get(b, "Visible").str() == "on")
      return true;
  return false;
}

void showPalette(const hg::Handles& palette, const char* state) {
  for (hg::Handle b : palette) hg::set(b, {{"HandleVisibility", state}, {"Visible", state}});
}

void togglePalette(const hg::Handles& palette, bool hideTooltip, const char* closeAfter) {
  ProgramState& s = programState();
  // One state goes to every button: if a single button is showing, the palette counts as open and
  // the whole of it is hidden.
  showPalette(palette, isOpen(palette) ? "off" : "on");
  hg::set(s.fig, "WindowButtonMotionFcn", Value("coords"));
  if (hideTooltip)
    for (hg::Handle h : s.letrerito)
      if (hg::ishandle(h)) hg::set(h, "Visible", Value("off"));
  // Runs last, and the close action goes through closePalette, which sets the motion callback
  // again, to "k72motion".
  k72(closeAfter);
}

void closePalette(const hg::Handles& palette) {
  showPalette(palette, "off");
  hg::set(programState().fig, "WindowButtonMotionFcn", Value("k72motion"));
}

}  // namespace

// For an 18 by 18 host, 18 / 4 = 4.5 rounds to a = 5 and the copy starts at row and column 13,
// counted from zero. Its first row is black only in the last column and its fifth row throughout,
// 15 of 25 pixels per plane. `size` must match the picture's real rows and columns, or the offsets
// miss the corner or run past the data.
Value promotedCorner(const Value& hostPicture, CornerSize size) {
  const std::size_t a = static_cast<std::size_t>(val::roundHalfAway(size.h / 4.0));
  const val::Dims& d = hostPicture.dims();
  const std::size_t rows = d[0], cols = d[1], planes = d.size() > 2 ? d[2] : 1;
  const std::size_t r0 = static_cast<std::size_t>(size.h) - a;
  const std::size_t c0 = static_cast<std::size_t>(size.w) - a;
  std::vector<double> out(a * a * planes);
  for (std::size_t p = 0; p < planes; ++p)
    for (std::size_t c = 0; c < a; ++c)
      for (std::size_t r = 0; r < a; ++r) {
        // Row k (from 1) is black from column a - k + 1 on.
        const bool black = c + 1 >= a - r;
        // Values are stored by column, then by plane: the output steps by a and a * a, the host by
        // its own rows and rows * cols.
        out[r + a * c + a * a * p] =
            black ? 0.0 : hostPicture.number(r0 + r + rows * (c0 + c) + rows * cols * p);
      }
  val::Dims dims{a, a};
  if (planes > 1) dims.push_back(planes);
  return Value::array(dims, std::move(out));
}

void promoteLineTool(const std::string& callback, bool withPicture, bool consoleLine) {
  ProgramState& s = programState();
  // When the tool is already the host, the swap and the picture are skipped, but the palette still
  // closes below.
  if (!s.sax_botonera2.empty() && hg::get(s.sax_botonera2[0], "Callback").str() != callback) {
    if (consoleLine)
      hg::consoleLine("hay que intercambiar en dibujarPoligonoCerrado; q=" +
                      hg::get(s.sax_botonera2[0], "Callback").str());
    for (hg::Handle& candidate : s.sax_botonera4) {
      if (hg::get(candidate, "Callback").str() != callback) continue;
      // Both positions are read before the swap, because `candidate` is a reference into the
      // palette list and names the old host afterwards. The new host then takes p1 and the old one
      // p2.
      const Value p1 = hg::get(s.sax_botonera2[0], "Position");
      const Value p2 = hg::get(candidate, "Position");
      std::swap(s.sax_botonera2[0], candidate);
      // Only the new host is made visible here; the old one now belongs to the line palette and is
      // hidden with it by the closing action below.
      hg::set(s.sax_botonera2[0], {{"Position", p1}, {"Visible", "on"}});
      hg::set(candidate, "Position", p2);
    }
    if (withPicture && !s.sax_botonera3.empty()) {
      const Value& size = s.IMAGENES.field("size");
      // The size field holds the height first and the width second, in the order CornerSize
      // expects.
      const CornerSize cs{static_cast<int>(size.number(0)), static_cast<int>(size.number(1))};
      hg::set(s.sax_botonera3[0], "CData",
              promotedCorner(hg::get(s.sax_botonera2[0], "CData"), cs));
    }
  }
  k72("ApagarBotoneraFlotanteDibujarLineas");
}

void registerToolPalettes() {
  // Opening or closing the line palette closes the selection palette, and the reverse holds for
  // the selection palette; the point palette closes the selection palette too.
  registerAction("BotoneraFlotanteDibujarLineas", [] {
    togglePalette(programState().sax_botonera4, true, "ApagarBotoneraFlotanteSeleccionar");
  });
  registerAction("BotoneraFlotanteDibujarPuntos", [] {
    togglePalette(programState().sax_botonera5, false, "ApagarBotoneraFlotanteSeleccionar");
  });
  registerAction("BotoneraFlotanteSeleccionar", [] {
    togglePalette(programState().sax_botonera6, true, "ApagarBotoneraFlotanteDibujarLineas");
  });
  registerAction("ApagarBotoneraFlotanteDibujarLineas",
                 [] { closePalette(programState().sax_botonera4); });
  registerAction("ApagarBotoneraFlotanteSeleccionar",
                 [] { closePalette(programState().sax_botonera6); });
}

}  // namespace calvian
