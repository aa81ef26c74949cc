/*
 * Writes the TABLES section, partly from code and partly from constant text. Linetypes and layers
 * are built record by record, while the remaining records are fixed groups. Handles other than
 * those in the caller's layer records are fixed here, so a new record needs one that nothing else
 * in the document uses. Each table states its number of entries ahead of its records, and in the
 * constant text that number has to be kept in step by hand.
 */
#include "exchange/dxf_tables.h"

#include <iterator>
#include <string_view>

namespace calvian::exchange {
namespace {

// Leaves the table open: the records and the closing ENDTAB must follow.
void openTable(DxfWriter& w, const char* name, const char* handle, int entries) {
  w.text(0, "TABLE");
  w.text(2, name);
  w.text(5, handle);
  w.text(100, "AcDbSymbolTable");
  w.integer(70, entries);
}

void openRecord(DxfWriter& w, const char* type, const std::string& handle, const char* cls) {
  w.text(0, type);
  w.text(5, handle);
  w.text(100, "AcDbSymbolTableRecord");
  w.text(100, cls);
}

// In elements a positive value is a dash, a negative one a gap and 0 a dot; length is the sum of
// their sizes without sign. For CENTER2 that is 0.75 + 0.125 + 0.125 + 0.125 = 1.125.
struct Linetype {
  const char* name;
  const char* handle;
  int flags;
  const char* description;
  double length;
  std::vector<double> elements;
};

void writeLinetypes(DxfWriter& w) {
  const Linetype types[] = {
      {"BYBLOCK", "26", 64, "", 0.0, {}},
      {"BYLAYER", "25", 64, "", 0.0, {}},
      {"CONTINUOUS", "27", 0, "Solid line", 0.0, {}},
      {"DOT2",
       "31",
       0,
       "Dot (.5x) ................................................................",
       0.125,
       {0.0, -0.125}},
      {"DASHDOT",
       "32",
       0,
       "Dash dot __ . __ . __ . __ . __ . __ . __ . __",
       1.0,
       {0.5, -0.25, 0.0, -0.25}},
      {"CENTER2",
       "134",
       0,
       "Center (.5x) ___ _ ___ _ ___ _ ___ _ ___ _ ___",
       1.125,
       {0.75, -0.125, 0.125, -0.125}},
      {"HIDDEN2",
       "33",
       0,
       "Hidden (.5x) _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _",
       0.1875,
       {0.125, -0.0625}},
  };
  openTable(w, "LTYPE", "5", static_cast<int>(std::size(types)));
  for (const Linetype& t : types) {
    openRecord(w, "LTYPE", t.handle, "AcDbLinetypeTableRecord");
    w.text(2, t.name);
    w.integer(70, t.flags);
    w.text(3, t.description);
    w.integer(72, 65);
    w.integer(73, static_cast<long long>(t.elements.size()));
    w.real(40, t.length);
    for (double e : t.elements) {
      w.real(49, e);
      w.integer(74, 0);
    }
  }
  w.text(0, "ENDTAB");
}

void writeLayers(DxfWriter& w, const std::vector<DxfLayerRecord>& layers) {
  bool hasZero = false;
  for (const DxfLayerRecord& l : layers) hasZero = hasZero || l.name == "0";
  // Layer "0" counts as one more record when the list lacks it: a list of just "WALL" gives 2, a
  // list of just "0" gives 1.
  openTable(w, "LAYER", "2", static_cast<int>(layers.size()) + (hasZero ? 0 : 1));
  const auto record = [&](const std::string& name, const std::string& handle) {
    openRecord(w, "LAYER", handle, "AcDbLayerTableRecord");
    w.text(2, name);
    w.integer(70, 0);
    w.integer(62, 7);
    w.text(6, "CONTINUOUS");
  };
  if (!hasZero) record("0", "28");
  for (const DxfLayerRecord& l : layers) record(l.name, l.handle);
  w.text(0, "ENDTAB");
}

// Starts at the record because writeDxfTables opens this table with openTable, but brings the
// closing ENDTAB itself.
constexpr std::string_view kVport = R"(0 VPORT
5 2C
100 AcDbSymbolTableRecord
100 AcDbViewportTableRecord
2 *ACTIVE
70 0
10 0.0
20 0.0
11 1.0
21 1.0
12 6.24334
22 4.5
13 0.0
23 0.0
14 0.5
24 0.5
15 0.5
25 0.5
16 0.0
26 0.0
36 1.0
17 0.0
27 0.0
37 0.0
40 9.0
41 1.333333
42 50.0
43 0.0
44 0.0
50 0.0
51 0.0
71 0
72 1000
73 1
74 1
75 0
76 0
77 0
78 0
0 ENDTAB
)";

// The tables that do not depend on the drawing, each complete from TABLE to ENDTAB. The DIMSTYLE
// record carries its handle in group 105 instead of 5, and its group 340 holds 29, the handle of
// the text style STANDARD above, so those two must change together.
constexpr std::string_view kStyleToBlockRecords = R"(0 TABLE
2 STYLE
5 3
100 AcDbSymbolTable
70 1
0 STYLE
5 29
100 AcDbSymbolTableRecord
100 AcDbTextStyleTableRecord
2 STANDARD
70 0
40 0.0
41 1.0
50 0.0
71 0
42 0.2
3 txt
4 
0 ENDTAB
0 TABLE
2 VIEW
5 6
100 AcDbSymbolTable
70 0
0 ENDTAB
0 TABLE
2 UCS
5 7
100 AcDbSymbolTable
70 0
0 ENDTAB
0 TABLE
2 APPID
5 9
100 AcDbSymbolTable
70 1
0 APPID
5 2B
100 AcDbSymbolTableRecord
100 AcDbRegAppTableRecord
2 ACAD
70 0
0 ENDTAB
0 TABLE
2 DIMSTYLE
5 A
100 AcDbSymbolTable
70 1
0 DIMSTYLE
105 2A
100 AcDbSymbolTableRecord
100 AcDbDimStyleTableRecord
2 STANDARD
70 0
3 
4 
40 1.0
41 0.18
42 0.0625
43 0.38
44 0.18
45 0.0
46 0.0
47 0.0
48 0.0
140 0.18
141 0.09
142 0.0
143 25.4
144 1.0
145 0.0
146 1.0
147 0.09
71 0
72 0
73 1
74 1
75 0
76 0
77 0
78 0
170 0
171 2
172 0
173 0
174 0
175 0
176 0
177 0
178 0
270 2
271 4
272 4
273 2
274 2
275 0
280 0
281 0
282 0
283 1
284 0
285 0
286 0
287 3
288 0
340 29
0 ENDTAB
0 TABLE
2 BLOCK_RECORD
5 1
100 AcDbSymbolTable
70 2
0 BLOCK_RECORD
5 19
100 AcDbSymbolTableRecord
100 AcDbBlockTableRecord
2 *MODEL_SPACE
0 BLOCK_RECORD
5 16
100 AcDbSymbolTableRecord
100 AcDbBlockTableRecord
2 *PAPER_SPACE
0 ENDTAB
)";

}  // namespace

void writeDxfTables(DxfWriter& w, const std::vector<DxfLayerRecord>& layers) {
  w.text(0, "SECTION");
  w.text(2, "TABLES");
  openTable(w, "VPORT", "8", 1);
  w.groups(kVport);
  // LTYPE comes before LAYER, whose records refer to the linetype CONTINUOUS by name.
  writeLinetypes(w);
  writeLayers(w, layers);
  w.groups(kStyleToBlockRecords);
  w.text(0, "ENDSEC");
}

}  // namespace calvian::exchange
