/*
 * Puts a whole DXF document together and moves it into place once it is complete. The entities are
 * written to memory first, since they settle which layers the LAYER table must hold and which
 * handles are taken; the sections then go to a temporary file in order from HEADER to OBJECTS.
 * That file is renamed to the target only after a flush without error.
 */
#include "exchange/dxf_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "exchange/dxf_blocks.h"
#include "exchange/dxf_classes.h"
#include "exchange/dxf_header.h"
#include "exchange/dxf_objects.h"
#include "exchange/dxf_tables.h"
#include "platform/value/error.h"

namespace calvian::exchange {
namespace {

namespace fs = std::filesystem;

// Changes only ASCII a to z, so names that differ in ASCII case alone compare equal, while the
// bytes of other letters must match exactly.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The layer records: the scene's layers first, then the further names the entities used.
std::vector<DxfLayerRecord> layerRecords(const std::vector<DxfLayerRecord>& scene,
                                         const std::set<std::string>& used, DxfHandles& handles) {
  std::vector<DxfLayerRecord> records = scene;
  for (const std::string& name : used) {
    // The LAYER table writer adds layer "0" itself when the list lacks it.
    if (name == "0") continue;
    bool known = false;
    for (const DxfLayerRecord& r : records) known = known || upper(r.name) == upper(name);
    if (!known) records.push_back({name, handles.take()});
  }
  return records;
}

void writeDocument(std::ostream& file, const DxfScene& scene, const DxfProgress& progress) {
  DxfHandles handles;
  std::vector<DxfLayerRecord> layers;
  for (const std::string& name : scene.layers) layers.push_back({name, handles.take()});

  // The entities come first so that $HANDSEED can lie above every handle they take.
  std::ostringstream entities;
  DxfWriter entityGroups(entities);
  DxfEntityWriter writer(entityGroups, handles);
  const std::set<std::string> used = writeDxfEntities(writer, scene, progress);
  // Takes the last handles of the document, so it must run before handles.seed() is read for the
  // header.
  layers = layerRecords(layers, used, handles);

  DxfWriter w(file);
  writeDxfHeader(w, drawingExtents(scene), handles.seed());
  writeDxfClasses(w);
  writeDxfTables(w, layers);
  writeDxfBlocks(w);
  w.text(0, "SECTION");
  w.text(2, "ENTITIES");
  file << entities.view();
  w.text(0, "ENDSEC");
  writeDxfObjects(w);
  w.text(0, "EOF");
}

}  // namespace

void writeDxfFile(const fs::path& target, const DxfScene& scene, const DxfProgress& progress) {
  const fs::path partial = target.parent_path() / ("." + target.filename().string() + ".partial");
  std::ofstream file(partial, std::ios::binary | std::ios::trunc);
  if (!file) throw Error(target.string() + ": " + std::strerror(errno));
  // Closes before removing, because some platforms refuse to delete an open file. A failed removal
  // is ignored so that the first error is the one rethrown.
  const auto discard = [&] {
    file.close();
    std::error_code ignored;
    fs::remove(partial, ignored);
  };
  try {
    writeDocument(file, scene, progress);
    file.flush();
    if (!file) throw Error(target.string() + ": " + std::strerror(errno));
    file.close();
    std::error_code ec;
    fs::rename(partial, target, ec);
    if (ec) throw Error(target.string() + ": " + ec.message());
  } catch (...) {
    discard();
    throw;
  }
}

}  // namespace calvian::exchange
