/*
 * Writes the CLASSES section from a constant table, one CLASS entry per row in table order,
 * between the SECTION and ENDSEC groups. The loop takes its length from the table, so a further
 * class needs only a row there.
 */
#include "exchange/dxf_classes.h"

namespace calvian::exchange {
namespace {

struct ClassRecord {
  const char* record;
  const char* cppName;
  // Quotation marks inside the literal are part of the value: "AutoCAD" is written with them, ISM
  // without.
  const char* application;
  int proxyFlags;
  // 1 for classes of drawable entities, 0 for those whose objects belong in the OBJECTS section.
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

}  // namespace

void writeDxfClasses(DxfWriter& w) {
  w.text(0, "SECTION");
  w.text(2, "CLASSES");
  for (const ClassRecord& c : kClasses) {
    // Group 0 opens the entry, so it comes before the fields. The HATCH row gives 1 HATCH, 2
    // AcDbHatch, 3 "ACAD_SEDONA", 90 0, 280 0 and 281 1.
    w.text(0, "CLASS");
    w.text(1, c.record);
    w.text(2, c.cppName);
    w.text(3, c.application);
    w.integer(90, c.proxyFlags);
    // The was-a-proxy flag is the same for all rows and so has no field in the table.
    w.integer(280, 0);
    w.integer(281, c.isEntity);
  }
  w.text(0, "ENDSEC");
}

}  // namespace calvian::exchange
