#pragma once

#include <array>
#include <utility>
#include <vector>

#include "platform/graphics/handle.h"
#include "state/data_rows.h"
#include "state/shape_in_dialog.h"

namespace calvian {

// The job's drawing: the data points, the labels of the selected points, one visibility flag per
// layer, the extent of the data.
struct DrawingState {
  // The chosen data points as rows [x y z owner] (`seleccionados`), and the terrain model's data
  // points (`puntosDatoMDT`), whose owners, the objects carrying them, are the handles of its rows.
  // They are one record: a choice of data gives both the one same set and nothing sets one alone
  // (chooseData, clearData), so no tool window's opening or closing takes another's data away.
  // The calculations read `puntosDatoMDT`.
  DataRows seleccionados;
  DataRows puntosDatoMDT;
  // The labels of the selected points' heights, identifiers or comments.
  hg::Handles verDatosPuntos;
  std::vector<double> layersVisibles{1.0};
  // The objects the layer switch hid, sorted by handle: showing their layer again shows them and
  // nothing hidden for another reason. Held by handle for the run only (a handle names one object
  // for the whole run, through undo and redo, and is never given to another), never written to a
  // job: handles do not survive a file, and a list read back from one would name other objects.
  hg::Handles hiddenWithLayer;
  // The shape whose property dialog is open, shown as its frame (shape_in_dialog.h); a program
  // started afresh has none, whatever an earlier one left open.
  ShapeInDialog shapeDialog;
  std::array<double, 2> RangoValoresX{-1, 20};
  std::array<double, 2> RangoValoresY{-1, 20};

  // A new choice of data points, both as the selected ones and as the model's.
  void chooseData(DataRows rows) {
    seleccionados = rows;
    puntosDatoMDT = std::move(rows);
  }
  // Neither.
  void clearData() {
    seleccionados.clear();
    puntosDatoMDT.clear();
  }
};

DrawingState& drawingState();

}  // namespace calvian
