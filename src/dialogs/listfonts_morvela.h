#pragma once

#include <string>
#include <vector>

#include "platform/graphics/handle.h"

namespace calvian::dialogs {

// The fonts that texts of the drawing can use: the font families installed on the computer (as
// the window system lists them) followed by the eleven PostScript names "AvantGarde", "Bookman",
// "Courier", "Helvetica", "Helvetica-Narrow", "NewCenturySchoolBook", "Palatino", "Symbol",
// "Times", "ZapfChancery" and "ZapfDingbats", sorted by their lower-case forms with one name per
// lower-case form. The installed families are read once per run. With an object, its FontName
// is added (nothing when it cannot be read).
std::vector<std::string> listfontsMORVELA();
std::vector<std::string> listfontsMORVELA(hg::Handle handle);

// Forgets the installed families read so far; the next call reads them again.
void clearFontListCache();

}  // namespace calvian::dialogs
