/*
 * These tests run the export actions by name through k72 and check what they leave behind: the
 * written DXF, read back by parseDxf, the dialogs opened, the status line and the preferences. Two
 * plain tests cover the helpers for file names and point tags. The others share a fixture that
 * adds two survey points and a converter menu item to the ExchangeTest window. Dialog answers and
 * user steps have to be queued before the k72 call that meets them.
 */
#include "exchange/export_actions.h"

#include <sys/stat.h>

#include "state/k72.h"
#include "dxf_reading.h"
#include "exchange/exchange_actions.h"
#include "exchange/point_labels.h"
#include "exchange_test.h"

namespace calvian::exchange {
namespace {

using test::ExchangeTest;
using val::Value;

TEST(ExportNames, TheExtensionIsAddedUnlessTheNameHasIt) {
  EXPECT_EQ(withExtension("plan", ".dxf"), "plan.dxf");
  EXPECT_EQ(withExtension("plan.dxf", ".dxf"), "plan.dxf");
  // The comparison ignores case, and the name keeps its own spelling.
  EXPECT_EQ(withExtension("plan.DXF", ".dxf"), "plan.DXF");
  // The extension has to end the name: "my.dxfiles" contains ".dxf" and still gets one.
  EXPECT_EQ(withExtension("my.dxfiles", ".dxf"), "my.dxfiles.dxf");
  EXPECT_EQ(withExtension("plan.dxf", ".dwg"), "plan.dxf.dwg");
}

TEST(PointTags, SplitAtTheFirstColon) {
  const auto parts = [](const std::string& tag) {
    const PointTagParts p = splitPointTag(tag);
    return std::vector<std::string>{p.id, p.descriptor};
  };
  EXPECT_EQ(parts("P12:tree"), (std::vector<std::string>{"P12", "tree"}));
  EXPECT_EQ(parts("P12: tree"), (std::vector<std::string>{"P12", "tree"}));
  EXPECT_EQ(parts("P12:a:b"), (std::vector<std::string>{"P12", "a:b"}));
  // Without a colon the identifier is empty too, not the whole tag.
  EXPECT_EQ(parts("P12"), (std::vector<std::string>{"", ""}));
}

class ExportActions : public ExchangeTest {
 protected:
  ExportActions() {
    registerExchangeActions();
    // A release action's choice outlasts the export that made it, so a choice left by an earlier
    // test would change the results here.
    dxf2dwgParameters().clear();
    programState().valoresPorDefecto.setField("DXF2DWGparameters", Value(" -acad14 -dwg"));
    programState().valoresPorDefecto.setField("DXF2DWG", Value(""));
    hg::create(hg::Type::Line, programState().ax,
               {{"XData", Value(3.0)},
                {"YData", Value(4.0)},
                {"ZData", Value(101.5)},
                {"Tag", "P12: tree"},
                {"UserData", Value(1.0)}});
    // The hidden point must stay out of the exports: the 2D test expects labels for P12 alone, the
    // 3D test a single POINT.
    hg::create(hg::Type::Line, programState().ax,
               {{"XData", Value(5.0)},
                {"YData", Value(6.0)},
                {"ZData", Value(99.0)},
                {"Tag", "P13: rock"},
                {"Visible", "off"},
                {"UserData", Value(1.0)}});
    menuItem = hg::create(hg::Type::Uimenu, programState().fig,
                          {{"Tag", "RequireDconvert"}, {"Enable", "off"}});
  }
  hg::Handle menuItem = 0;
};

TEST_F(ExportActions, ATwoDExportLabelsTheVisiblePointsOnLayersOfTheirOwnForItsDuration) {
  hg::setappdata(programState().fig, "layers",
                 Value::cellRow({Value("Layer 1"), Value("Point numbers")}));
  // The entries pair with the layers list by position, so Point numbers starts hidden. Its state
  // must survive the export, although the P12 label is written on POINT_NUMBERS.
  programState().layersVisibles = {1, 0};
  // Set beforehand so that the check after the export can tell whether the flag was cleared.
  programState().DebeGuardar = true;
  // The trailing slash matters: the name is appended directly, and the stored working folder is
  // compared with it included.
  const std::string folder = home / "out/";
  std::filesystem::create_directory(folder);
  // The name has no extension; the export adds it, and the file is read back as plan.dxf.
  dialogs.chooseFile(folder + "plan");
  k72("guardarDXF2D");

  const auto& request = dialogs.fileRequests().at(0);
  EXPECT_TRUE(request.save);
  EXPECT_EQ(request.request.title, "Export the drawing to DXF 2D");
  EXPECT_EQ(request.request.folder, home.path().string() + "/");
  EXPECT_EQ(programState().valoresPorDefecto.field("DirectorioTrabajos").str(), folder);

  const test::DxfFile f = test::parseDxf(test::readFile(folder + "plan.dxf"));
  std::vector<std::pair<std::string, std::string>> labels;
  // In DXF, group code 1 holds the text and 8 the layer name.
  for (const test::Record& t : f.entities("TEXT")) labels.push_back({t.first(1), t.first(8)});
  EXPECT_EQ(labels, (std::vector<std::pair<std::string, std::string>>{
                        {"101.5", "HEIGHTS"}, {"P12", "POINT_NUMBERS"}, {"tree", "DESCRIPTORS"}}));
  // Afterwards the labels and the layers made for them are gone; a layer that was there stays.
  EXPECT_TRUE(hg::findall(programState().ax, hg::Query().tag("Borrame")).empty());
  EXPECT_EQ(layers(), (std::vector<std::string>{"Layer 1", "Point numbers"}));
  EXPECT_EQ(programState().layersVisibles, (std::vector<double>{1, 0}));
  EXPECT_EQ(hg::get(popup, "String").cellTexts(),
            (std::vector<std::string>{"Layer 1", "Point numbers"}));
  EXPECT_EQ(status(), "The drawing has been exported to DXF.");
  EXPECT_TRUE(programState().DebeGuardar);  // an export does not save the job
  EXPECT_EQ(dialogs.waitBarCount(), 2u);
}

TEST_F(ExportActions, AThreeDExportAndACancel) {
  dialogs.chooseFile(home / "terrain.DXF");
  k72("guardarDXF3D");
  const test::DxfFile f = test::parseDxf(test::readFile(home / "terrain.DXF"));
  EXPECT_TRUE(f.entities("TEXT").empty());
  ASSERT_EQ(f.entities("POINT").size(), 1u);
  // Group code 30 is the Z coordinate, so the height travels in the point itself and needs no
  // label.
  EXPECT_EQ(f.entities("POINT")[0].number(30), 101.5);

  dialogs.cancel();
  k72("guardarDXF3D");
  EXPECT_EQ(status(), "The drawing has not been exported to DXF.");
  dialogs.cancel();
  // A DWG export needs a converter; without one an error would show instead of the file dialog,
  // leaving the queued cancel unused.
  programState().valoresPorDefecto.setField("DXF2DWG", Value("/bin/true"));
  k72("guardarDWG3D");
  EXPECT_EQ(status(), "The drawing has not been exported to DWG.");
  EXPECT_EQ(dialogs.fileRequests().back().request.title, "Export the drawing to DWG (3D)");
}

TEST_F(ExportActions, AReleaseActionChoosesTheParametersForLaterExportsToo) {
  // Release 13 needs the converter, and none is set: an error, no file dialog.
  std::string shown;
  readNextDialog(shown);
  k72("guardarDXF2D13");
  EXPECT_EQ(dxf2dwgParameters(), " -acad13 -dxf");
  EXPECT_TRUE(shows(shown, "No DXF/DWG converter has been set")) << shown;
  readNextDialog(shown);
  // This name carries no release, so the choice of 13 still holds and the missing converter is
  // reported again.
  k72("guardarDXF2D");
  // Nothing pending means both calls raised the error dialog that the queued readings waited for.
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(dialogs.fileRequests().empty());
  EXPECT_EQ(dxf2dwgParameters(), " -acad13 -dxf");

  readNextDialog(shown);
  k72("guardarDWG3D26");
  EXPECT_EQ(dxf2dwgParameters(), " -acad26 -dwg");
  // These names are checked for registration and not run.
  for (const char* name :
       {"guardarDWG2D9", "guardarDXF3D10", "guardarDXF2D11", "guardarDWG3D15", "guardarDXF3D25"})
    EXPECT_TRUE(isAction(name)) << name;
}

TEST_F(ExportActions, TheConverterIsChosenByNameOrFullPath) {
  test::Scratch bin;
  const std::string program = bin.write("myconv", "#!/bin/sh\nexit 0\n");
  ::chmod(program.c_str(), 0755);

  user.type("Edit1", program).type("Edit2", "-acad15 -dwg").press("OK");
  k72("setearDXF2DWGprogram");
  EXPECT_EQ(programState().valoresPorDefecto.field("DXF2DWG").str(), program);
  // The parameters were typed without a leading space and are stored with one, like the fixture's
  // initial value.
  EXPECT_EQ(programState().valoresPorDefecto.field("DXF2DWGparameters").str(), " -acad15 -dwg");
  EXPECT_EQ(hg::get(menuItem, "Enable").str(), "on");

  // A name that is not found keeps the preferences and disables the converter items.
  std::string shown;
  user.type("Edit1", "no-such-converter").press("OK");
  readNextDialog(shown);
  k72("setearDXF2DWGprogram");
  EXPECT_TRUE(shows(shown, "no-such-converter cannot be found")) << shown;
  EXPECT_EQ(programState().valoresPorDefecto.field("DXF2DWG").str(), program);
  // The preference still names the earlier program while the item is off, so the two can differ
  // after a failed choice.
  EXPECT_EQ(hg::get(menuItem, "Enable").str(), "off");

  user.press("Cancel");
  k72("setearDXF2DWGprogram");
  EXPECT_EQ(status(), "The converter has not been changed.");
}

}  // namespace
}  // namespace calvian::exchange
