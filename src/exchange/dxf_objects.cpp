/*
 * Writes the OBJECTS section from one constant text, the same for every document.
 */
#include "exchange/dxf_objects.h"

#include <string_view>

namespace calvian::exchange {
namespace {

// Handles tie the records together: 2D is the root and lists 2E and 2F, and 2F lists the style 30.
// Changing one means changing each 350 and 330 that names it.
constexpr std::string_view kObjects = R"(0 SECTION
2 OBJECTS
0 DICTIONARY
5 2D
330 0
100 AcDbDictionary
3 ACAD_GROUP
350 2E
3 ACAD_MLINESTYLE
350 2F
0 DICTIONARY
5 2E
102 {ACAD_REACTORS
330 2D
102 }
330 2D
100 AcDbDictionary
0 DICTIONARY
5 2F
102 {ACAD_REACTORS
330 2D
102 }
330 2D
100 AcDbDictionary
3 STANDARD
350 30
0 MLINESTYLE
5 30
102 {ACAD_REACTORS
330 2F
102 }
330 2F
100 AcDbMlineStyle
2 STANDARD
70 0
3 
62 256
51 90.0
52 90.0
71 2
49 0.5
62 256
6 BYLAYER
49 -0.5
62 256
6 BYLAYER
0 ENDSEC
)";

}  // namespace

void writeDxfObjects(DxfWriter& w) {
  w.groups(kObjects);
}

}  // namespace calvian::exchange
