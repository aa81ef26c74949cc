#pragma once

#include <QStringList>
#include <vector>

#include "platform/graphics/standard_dialogs.h"

namespace calvian::qt {

// The name filters of a Qt file dialog for the program's file filters: "Job files (*.tmt
// *.TMT)". Every pattern with an extension is offered with the extension in lower and in upper
// case as well, so "*.dxf" also lists "PLAN.DXF"; "*.*" means every file. No filter gives one
// that shows every file.
QStringList nameFiltersOf(const std::vector<hg::FileFilter>& filters);

}  // namespace calvian::qt
