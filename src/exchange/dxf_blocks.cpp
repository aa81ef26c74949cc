/*
 * Writes a fixed BLOCKS section with two blocks that hold no entities.
 */
#include "exchange/dxf_blocks.h"

#include <string_view>

namespace calvian::exchange {
namespace {

// Each line is a group code, a blank and the value; group 67 with 1 marks the paper-space entries.
constexpr std::string_view kBlocks = R"(0 SECTION
2 BLOCKS
0 BLOCK
5 1A
100 AcDbEntity
8 0
100 AcDbBlockBegin
2 *MODEL_SPACE
70 0
10 0.0
20 0.0
30 0.0
3 *MODEL_SPACE
1 
0 ENDBLK
5 1B
100 AcDbEntity
8 0
100 AcDbBlockEnd
0 BLOCK
5 17
100 AcDbEntity
67 1
8 0
100 AcDbBlockBegin
2 *PAPER_SPACE
70 0
10 0.0
20 0.0
30 0.0
3 *PAPER_SPACE
1 
0 ENDBLK
5 18
100 AcDbEntity
67 1
8 0
100 AcDbBlockEnd
0 ENDSEC
)";

}  // namespace

void writeDxfBlocks(DxfWriter& w) {
  w.groups(kBlocks);
}

}  // namespace calvian::exchange
