/*
 * Writes the sections that surround ENTITIES in a release-14 DXF document, as pairs of group code
 * and value. Most of the content is fixed text in string constants that writeGroups replays, while
 * the extents, the handle seed and the layers come from the caller. The fixed handles are spread
 * over several constants and tables and refer to one another, so changing one means changing each
 * place that names it. Each section writer emits its own SECTION and ENDSEC, by direct calls or
 * inside its constant, so the caller only has to put the sections in order.
 */
#include "exchange/dxf_document.h"

#include <charconv>
#include <string_view>

#include "exchange/text_encoding.h"

namespace calvian::exchange {
namespace {

// Writes fixed groups given one per line as "<code> <value>" (the value may be empty); a line
// "$NAME" stands for the header variable pair 9 / $NAME.
void writeGroups(DxfWriter& w, std::string_view groups) {
  // Takes one line off the front per turn. "70 0" is written as code 70 with the text "0", and "1
  // " as code 1 with an empty value.
  while (!groups.empty()) {
    const std::size_t end = groups.find('\n');
    std::string_view line = groups.substr(0, end);
    // Without the npos case, end + 1 would wrap to 0 on a last line that has no newline, and the
    // loop would not end.
    groups.remove_prefix(end == std::string_view::npos ? groups.size() : end + 1);
    if (line.empty()) continue;
    // The whole line, with its '$', is the value of group 9, so a variable name must stand alone
    // on its line.
    if (line.front() == '$') {
      w.text(9, line);
      continue;
    }
    // Only the first blank separates code from value, so later blanks stay in the value. A line
    // without a blank is a code with an empty value.
    const std::size_t blank = line.find(' ');
    int code = 0;
    std::from_chars(line.data(),
                    line.data() + (blank == std::string_view::npos ? line.size() : blank), code);
    // The value goes out as the characters given here, without passing through a number, so "1.0"
    // or "2444240.000000000" is not reformatted on this side.
    w.text(code, blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1));
  }
}

// The settings after the extents and limits: the usual values of a release-14 drawing in
// decimal units.
constexpr std::string_view kHeaderSettings = R"($ORTHOMODE
70 0
$REGENMODE
70 1
$FILLMODE
70 1
$QTEXTMODE
70 0
$MIRRTEXT
70 1
$DRAGMODE
70 2
$LTSCALE
40 1.0
$OSMODE
70 0
$ATTMODE
70 1
$TEXTSIZE
40 0.2
$TRACEWID
40 0.05
$TEXTSTYLE
7 STANDARD
$CLAYER
8 0
$CELTYPE
6 CONTINUOUS
$CECOLOR
62 256
$CELTSCALE
40 1.0
$DELOBJ
70 1
$DISPSILH
70 0
$DIMSCALE
40 1.0
$DIMASZ
40 0.18
$DIMEXO
40 0.0625
$DIMDLI
40 0.38
$DIMRND
40 0.0
$DIMDLE
40 0.0
$DIMEXE
40 0.18
$DIMTP
40 0.0
$DIMTM
40 0.0
$DIMTXT
40 0.18
$DIMCEN
40 0.09
$DIMTSZ
40 0.0
$DIMTOL
70 0
$DIMLIM
70 0
$DIMTIH
70 1
$DIMTOH
70 1
$DIMSE1
70 0
$DIMSE2
70 0
$DIMTAD
70 0
$DIMZIN
70 0
$DIMBLK
1 
$DIMASO
70 1
$DIMSHO
70 1
$DIMPOST
1 
$DIMAPOST
1 
$DIMALT
70 0
$DIMALTD
70 2
$DIMALTF
40 25.4
$DIMLFAC
40 1.0
$DIMTOFL
70 0
$DIMTVP
40 0.0
$DIMTIX
70 0
$DIMSOXD
70 0
$DIMSAH
70 0
$DIMBLK1
1 
$DIMBLK2
1 
$DIMSTYLE
2 STANDARD
$DIMCLRD
70 0
$DIMCLRE
70 0
$DIMCLRT
70 0
$DIMTFAC
40 1.0
$DIMGAP
40 0.09
$DIMJUST
70 0
$DIMSD1
70 0
$DIMSD2
70 0
$DIMTOLJ
70 1
$DIMTZIN
70 0
$DIMALTZ
70 0
$DIMALTTZ
70 0
$DIMFIT
70 3
$DIMUPT
70 0
$DIMUNIT
70 2
$DIMDEC
70 4
$DIMTDEC
70 4
$DIMALTU
70 2
$DIMALTTD
70 2
$DIMTXSTY
7 STANDARD
$DIMAUNIT
70 0
$LUNITS
70 2
$LUPREC
70 4
$SKETCHINC
40 0.1
$FILLETRAD
40 0.0
$AUNITS
70 0
$AUPREC
70 0
$MENU
1 .
$ELEVATION
40 0.0
$PELEVATION
40 0.0
$THICKNESS
40 0.0
$LIMCHECK
70 0
$BLIPMODE
70 0
$CHAMFERA
40 0.0
$CHAMFERB
40 0.0
$CHAMFERC
40 0.0
$CHAMFERD
40 0.0
$SKPOLY
70 0
$TDCREATE
40 2444240.000000000
$TDUPDATE
40 2444240.000000000
$TDINDWG
40 0.0
$TDUSRTIMER
40 0.0
$USRTIMER
70 1
$ANGBASE
50 0.0
$ANGDIR
70 0
$PDMODE
70 0
$PDSIZE
40 0.0
$PLINEWID
40 0.0
$COORDS
70 1
$SPLFRAME
70 0
$SPLINETYPE
70 6
$SPLINESEGS
70 8
$ATTDIA
70 0
$ATTREQ
70 1
$HANDLING
70 1
)";

// The settings are cut in two because $HANDSEED, which is known only at run time, is written
// between them. Entries here can be edited freely as long as each group keeps its own line.
constexpr std::string_view kHeaderSettingsAfterSeed = R"($SURFTAB1
70 6
$SURFTAB2
70 6
$SURFTYPE
70 6
$SURFU
70 6
$SURFV
70 6
$UCSNAME
2 
$UCSORG
10 0.0
20 0.0
30 0.0
$UCSXDIR
10 1.0
20 0.0
30 0.0
$UCSYDIR
10 0.0
20 1.0
30 0.0
$PUCSNAME
2 
$PUCSORG
10 0.0
20 0.0
30 0.0
$PUCSXDIR
10 1.0
20 0.0
30 0.0
$PUCSYDIR
10 0.0
20 1.0
30 0.0
$USERI1
70 0
$USERI2
70 0
$USERI3
70 0
$USERI4
70 0
$USERI5
70 0
$USERR1
40 0.0
$USERR2
40 0.0
$USERR3
40 0.0
$USERR4
40 0.0
$USERR5
40 0.0
$WORLDVIEW
70 1
$SHADEDGE
70 3
$SHADEDIF
70 70
$TILEMODE
70 1
$MAXACTVP
70 48
$PINSBASE
10 0.0
20 0.0
30 0.0
$PLIMCHECK
70 0
$PEXTMIN
10 0.0
20 0.0
30 0.0
$PEXTMAX
10 0.0
20 0.0
30 0.0
$PLIMMIN
10 0.0
20 0.0
$PLIMMAX
10 12.0
20 9.0
$UNITMODE
70 0
$VISRETAIN
70 0
$PLINEGEN
70 0
$PSLTSCALE
70 1
$TREEDEPTH
70 3020
$PICKSTYLE
70 1
$CMLSTYLE
2 STANDARD
$CMLJUST
70 0
$CMLSCALE
40 1.0
$PROXYGRAPHICS
70 1
$MEASUREMENT
70 0
)";

// One CLASS record. The fields stand in the order of the groups 1, 2, 3, 90 and 281 that
// writeDxfClasses gives them; group 280 has no field because it is 0 for every class.
struct ClassRecord {
  const char* record;
  const char* cppName;
  const char* application;
  int proxyFlags;
  // 1 for a class whose objects are drawn entities, such as LWPOLYLINE or HATCH, and 0 for one
  // whose objects belong in OBJECTS, such as LAYOUT.
  int isEntity;
};

// The add-on classes carry the registration text of the program that would serve them.
constexpr ClassRecord kClasses[] = {
    {"LWPOLYLINE", "AcDbPolyline", "\"AutoCAD\"", 0, 1},
    {"IMAGE", "AcDbRasterImage", "ISM", 127, 1},
    {"OLE2FRAME", "AcDbOle2Frame", "\"\"", 0, 1},
    {"HATCH", "AcDbHatch", "\"ACAD_SEDONA\"", 0, 1},
    {"DICTIONARYVAR", "AcDbDictionaryVar", "\"AutoCAD\"", 0, 0},
    {"RASTERVARIABLES", "AcDbRasterVariables", "ISM", 0, 0},
    {"IMAGEDEF", "AcDbRasterImageDef", "ISM", 0, 0},
    {"IMAGEDEF_REACTOR", "AcDbRasterImageDefReactor", "ISM", 1, 0},
    {"IDBUFFER", "AcDbIdBuffer", "\"Acad\"", 0, 0},
    {"SPATIAL_FILTER", "AcDbSpatialFilter", "\"Acad\"", 0, 0},
    {"XRECORD", "AcDbXrecord", "\"<Built In>\"", 0, 0},
    {"SORTENTSTABLE", "AcDbSortentsTable", "\"AutoCAD\"", 0, 0},
    {"LAYER_INDEX", "AcDbLayerIndex", "\"Acad\"", 0, 0},
    {"SPATIAL_INDEX", "AcDbSpatialIndex", "\"Acad\"", 0, 0},
    {"OBJECT_PTR", "CAseDLPNTableRecord", "\"ASE-LPNTableRecord\"", 1, 0},
    {"LAYOUT", "AcDbLayout", "\"AutoCAD 2000\"", 0, 0},
    {"PLOTSETTINGS", "AcDbPlotsettings", "\"AutoCAD 2000\"", 0, 0},
    {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", "\"AutoCAD 2000\"", 0, 0},
    {"ACDBPLACEHOLDER", "AcDbPlaceholder", "\"AutoCAD 2000\"", 0, 0},
    {"VBA_PROJECT", "AcDbVbaProject", "\"acadvba\"", 0, 0},
    {"WIPEOUT", "AcDbWipeout", "WipeOut|Calvian drawing export|none", 127, 1},
    {"WIPEOUTVARIABLES", "AcDbWipeoutVariables", "WipeOut|Calvian drawing export|none", 0, 0},
    {"RTEXT", "RText", "RText|Calvian drawing export|none", 0, 1},
    {"ARCALIGNEDTEXT", "AcDbArcAlignedText", "ArcText|Calvian drawing export|none", 0, 1},
};

// Starts a table but does not end it: the caller writes the records and then ENDTAB. `entries` is
// announced in group 70 ahead of the records, so it has to be known before the first one.
void openTable(DxfWriter& w, const char* name, const char* handle, int entries) {
  w.text(0, "TABLE");
  w.text(2, name);
  w.text(5, handle);
  w.text(100, "AcDbSymbolTable");
  w.integer(70, entries);
}

// Writes the head shared by table records and stops after the subclass marker, so the caller goes
// on with the name in group 2. The DIMSTYLE record could not use it, since its handle goes in
// group 105 and not in 5.
void openRecord(DxfWriter& w, const char* type, const std::string& handle, const char* cls) {
  w.text(0, type);
  w.text(5, handle);
  w.text(100, "AcDbSymbolTableRecord");
  w.text(100, cls);
}

// In `elements` a positive number is a dash, a negative one a gap and 0 a dot. `length` is the sum
// of their absolute values and must be kept in step: for CENTER2, 0.75 + 0.125 + 0.125 + 0.125 =
// 1.125.
struct Linetype {
  const char* name;
  const char* handle;
  int flags;
  const char* description;
  double length;
  std::vector<double> elements;
};

// The names must cover those that the entities use: linetypeOf in dxf_entities.cpp returns five of
// them, and the layers and hatches name CONTINUOUS. Renaming one here leaves those entities with a
// linetype the document does not define.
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
  // The count comes from the array, so a new linetype needs only a new row with a handle that
  // nothing else uses.
  openTable(w, "LTYPE", "5", static_cast<int>(std::size(types)));
  for (const Linetype& t : types) {
    openRecord(w, "LTYPE", t.handle, "AcDbLinetypeTableRecord");
    w.text(2, t.name);
    w.integer(70, t.flags);
    w.text(3, t.description);
    w.integer(72, 65);
    // Announces how many pairs of groups 49 and 74 follow. The solid types give 0 and write none.
    w.integer(73, static_cast<long long>(t.elements.size()));
    w.real(40, t.length);
    for (double e : t.elements) {
      w.real(49, e);
      // Each element carries this group; 0 says it is a plain dash, gap or dot with no shape or
      // text in it.
      w.integer(74, 0);
    }
  }
  w.text(0, "ENDTAB");
}

// Layer "0" must exist because the fixed blocks and $CLAYER refer to it, so it is added when the
// list lacks it. A list of A and B gives three records, while "0" and A give two. Other names are
// not compared, so the list must hold distinct ones.
void writeLayers(DxfWriter& w, const std::vector<DxfLayerRecord>& layers) {
  bool hasZero = false;
  for (const DxfLayerRecord& l : layers) hasZero = hasZero || l.name == "0";
  openTable(w, "LAYER", "2", static_cast<int>(layers.size()) + (hasZero ? 0 : 1));
  const auto record = [&](const std::string& name, const std::string& handle) {
    openRecord(w, "LAYER", handle, "AcDbLayerTableRecord");
    w.text(2, name);
    w.integer(70, 0);
    w.integer(62, 7);
    w.text(6, "CONTINUOUS");
  };
  // The added layer takes the fixed handle 28; a "0" from the list keeps the handle it came with,
  // and 28 then stays unused.
  if (!hasZero) record("0", "28");
  for (const DxfLayerRecord& l : layers) record(l.name, l.handle);
  w.text(0, "ENDTAB");
}

// Holds the record and its ENDTAB but no table head, which writeDxfTables writes first through
// openTable.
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

// These tables carry their own heads, so the count in each group 70 has to be edited along with
// the records. The 340 of the DIMSTYLE record is the handle 29 of text style STANDARD, and the two
// BLOCK_RECORD names are those of the blocks in kBlocks.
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

// Both blocks are empty: ENDBLK follows the block head at once, as the drawing itself goes into
// ENTITIES. Group 67 with 1 marks the paper-space records.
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

// The handles form a tree: root 2D has no owner (330 0) and lists 2E and 2F, and 2F lists the
// multiline style 30. Each child names its owner twice, as reactor and in the 330 after it, so
// moving an object means changing three places. The 71 of the style announces its two elements, at
// offsets 0.5 and -0.5.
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

// The seed must also lie above the fixed handles of this document. They are hexadecimal and the
// highest is 134, that of CENTER2.
void writeDxfHeader(DxfWriter& w, const DxfExtents& e, const std::string& handseed) {
  w.text(0, "SECTION");
  w.text(2, "HEADER");
  w.text(9, "$ACADVER");
  w.text(1, "AC1014");
  w.text(9, "$ACADMAINTVER");
  w.integer(70, 0);
  w.text(9, "$DWGCODEPAGE");
  // Must name the page that layer names and text values are encoded for, or a reader shows other
  // characters.
  w.text(3, kDxfCodePage);
  writeGroups(w, "$INSBASE\n10 0.0\n20 0.0\n30 0.0\n");
  w.text(9, "$EXTMIN");
  // An empty drawing arrives as zeros, since drawingExtents does not let its infinite start values
  // out.
  w.real(10, e.minX);
  w.real(20, e.minY);
  w.real(30, e.minZ);
  w.text(9, "$EXTMAX");
  w.real(10, e.maxX);
  w.real(20, e.maxY);
  w.real(30, e.maxZ);
  writeGroups(w, "$LIMMIN\n10 0.0\n20 0.0\n$LIMMAX\n10 0.0\n20 0.0\n");
  writeGroups(w, kHeaderSettings);
  w.text(9, "$HANDSEED");
  w.text(5, handseed);
  writeGroups(w, kHeaderSettingsAfterSeed);
  w.text(0, "ENDSEC");
}

void writeDxfClasses(DxfWriter& w) {
  w.text(0, "SECTION");
  w.text(2, "CLASSES");
  for (const ClassRecord& c : kClasses) {
    w.text(0, "CLASS");
    w.text(1, c.record);
    w.text(2, c.cppName);
    w.text(3, c.application);
    w.integer(90, c.proxyFlags);
    w.integer(280, 0);
    w.integer(281, c.isEntity);
  }
  w.text(0, "ENDSEC");
}

// The head of VPORT and kVport make up one table between them, so these two calls must stay next
// to each other.
void writeDxfTables(DxfWriter& w, const std::vector<DxfLayerRecord>& layers) {
  w.text(0, "SECTION");
  w.text(2, "TABLES");
  openTable(w, "VPORT", "8", 1);
  writeGroups(w, kVport);
  writeLinetypes(w);
  writeLayers(w, layers);
  writeGroups(w, kStyleToBlockRecords);
  w.text(0, "ENDSEC");
}

void writeDxfBlocks(DxfWriter& w) {
  writeGroups(w, kBlocks);
}

void writeDxfObjects(DxfWriter& w) {
  writeGroups(w, kObjects);
}

}  // namespace calvian::exchange
