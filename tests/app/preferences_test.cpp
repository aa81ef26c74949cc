/*
 * Checks how a preferences record is read from a MAT file, completed with defaults and reset at a
 * start of the program. The fixture fixes the screen, the folders and the converter lookup in one
 * PreferenceContext, so the expected values are known in advance. A test starts from a small
 * record, alters its fields, then either writes it to the scratch home and reads it back or hands
 * it straight to completePreferences, which changes it in place.
 */
#include "app/preferences.h"

#include <gtest/gtest.h>

#include "platform/value/mat_file.h"
#include "program_test_support.h"

namespace calvian {
namespace {

using val::Value;

// ScreenSize is compared as one pixel count, not as width and height: 1024 × 768 gives 786432,
// while the other screen used below gives 1310720.
constexpr double kScreen = 1024.0 * 768.0;

class PreferencesTest : public test::ProgramTest {
 protected:
  PreferencesTest() {
    programState().TEXTOS = englishTexts();
    ctx.screenPixels = kScreen;
    ctx.currentFolder = "/work/jobs";
    ctx.userFolder = home.path();
    ctx.shareFolder = "/opt/calvian/share";
    // The lambda reads converterThere when it is called, so a test can still set the flag after
    // construction, as long as it does so before completePreferences.
    ctx.programFound = [this](const std::string&) { return converterThere; };
  }

  // A record as a run on some screen saved it.
  static Value stored(double screen) {
    // Only three fields are set, so tests can rely on the others, such as Directorio, being
    // absent.
    Value r = Value::structure();
    r.setField("ScreenSize", Value(screen));
    r.setField("color", Value::row({1, 1, 1}));
    r.setField("Idioma", Value("ES"));
    return r;
  }

  std::filesystem::path write(const Value& record) {
    const auto file = home / "default.mat";
    // The variable name matters: a good record stored under another name is rejected, as the "not
    // a preferences file" case shows.
    val::saveMat(file, {{"valoresPorDefecto", record}});
    return file;
  }

  PreferenceContext ctx;
  bool converterThere = false;
};

TEST_F(PreferencesTest, ReadingKeepsOnlyARecordOfThisScreen) {
  struct Case {
    const char* what;
    std::function<void(std::filesystem::path&)> make;
    bool kept;
  };
  std::filesystem::path file;
  const Case cases[] = {
      {"no file", [&](auto& f) { f = home / "absent.mat"; }, false},
      {"same screen", [&](auto& f) { f = write(stored(kScreen)); }, true},
      {"another screen", [&](auto& f) { f = write(stored(1280.0 * 1024.0)); }, false},
      {"no screen size",
       [&](auto& f) {
         Value r = stored(kScreen);
         r.removeField("ScreenSize");
         f = write(r);
       },
       false},
      {"no record", [&](auto& f) { f = write(Value(3.0)); }, false},
      {"not a preferences file",
       [&](auto& f) {
         f = home / "default.mat";
         val::saveMat(f, {{"other", stored(kScreen)}});
       },
       false},
      {"damaged file", [&](auto& f) { f = home.write("default.mat", "MATLAB 5.0 garbage"); },
       false},
  };
  for (const Case& c : cases) {
    // Files are made here, just before each read, because several cases overwrite the same
    // default.mat.
    c.make(file);
    int saves = 0;
    const Value r = readPreferences(file, ctx, [&](const Value&) { ++saves; });
    EXPECT_EQ(!r.isEmpty(), c.kept) << c.what;
    // An accepted record is handed to the save callback exactly once; a rejected one must not be
    // saved at all.
    EXPECT_EQ(saves, c.kept ? 1 : 0) << c.what;
  }
}

TEST_F(PreferencesTest, AWorkingFolderThatIsGoneIsRepaired) {
  Value r = stored(kScreen);
  r.setField("Directorio", Value("/no/such/folder"));
  Value read = readPreferences(write(r), ctx);
  EXPECT_EQ(read.field("Directorio").str(), home.path().string());
  // An existing folder has to come back unchanged, so this needs /tmp on the machine running the
  // test.
  r.setField("Directorio", Value("/tmp"));
  EXPECT_EQ(readPreferences(write(r), ctx).field("Directorio").str(), "/tmp");
  read = readPreferences(write(stored(kScreen)), ctx);  // no Directorio at all
  EXPECT_EQ(read.field("Directorio").str(), home.path().string());
}

TEST_F(PreferencesTest, CompletionFillsOnlyMissingFieldsInTableOrder) {
  Value r = stored(kScreen);
  r.setField("CNdetalle", Value(40.0));
  r.setField("layer", Value(3.0));
  // Sets the length of UltimosArchivos: 5 here gives the five "1" cells expected below.
  r.setField("NumeroUltimosArchivos", Value(5.0));
  r.setField("DXF2DWG", Value("/opt/conv"));
  completePreferences(r, ctx);

  struct Field {
    const char* name;
    Value want;
  } table[] = {
      {"color", Value::row({1, 1, 1})},  // stored values stay
      {"Idioma", Value("ES")},
      {"POSProxy", Value::row({0.2, 0.4, 0.6, 0.2})},
      {"XplorerStyle", Value(1.0)},
      {"FontSize", Value(7.0)},
      {"tol", Value(0.000001)},
      {"DirectorioTrabajos", Value("/work/jobs")},
      {"HelpHOME", Value("/opt/calvian/share")},
      {"Directorio", Value(home.path().string())},
      {"UltimosArchivos",
       Value::cellRow({Value("1"), Value("1"), Value("1"), Value("1"), Value("1")})},
      {"DXF2DWG", Value("dconvertcon")},  // not found: replaced
      {"DXF2DWGparameters", Value(" -acad14 -dwg")},
      {"CNdetalle", Value(40.0)},
  };
  for (const Field& f : table) EXPECT_EQ(r.field(f.name), f.want) << f.name;

  // Unlike completion, this overwrites stored values: CNdetalle goes from 40 to 20 and layer from
  // 3 to 1.
  resetEveryStart(r);
  EXPECT_EQ(r.field("CNdetalle").number(0), 20);
  for (const char* f : {"layer", "layerCNivel", "layerDesmonte", "layerPerfiles"})
    EXPECT_EQ(r.field(f).number(0), 1) << f;
}

TEST_F(PreferencesTest, ANewRecordHasEveryDefaultAndTakesAConverterFoundOnThePath) {
  converterThere = true;
  Value r = Value::structure();
  r.setField("Idioma", Value("EN"));
  completePreferences(r, ctx);
  const auto defaults = preferenceDefaults(ctx);
  // Idioma first (the language question made it), then the table in order, then the list and
  // the converter found on the command path.
  ASSERT_EQ(r.fieldNames().size(), defaults.size() + 3);
  // With N defaults, Idioma is at 0, the first N-1 defaults at 1 to N-1 and UltimosArchivos at N.
  // The loop therefore stops before the last default, which comes after the list.
  for (std::size_t i = 0; i + 1 < defaults.size(); ++i)
    EXPECT_EQ(r.fieldNames()[i + 1], defaults[i].name);
  EXPECT_EQ(r.fieldNames()[defaults.size()], "UltimosArchivos");
  EXPECT_EQ(r.field("UltimosArchivos").numel(), 10u);
  EXPECT_EQ(r.field("DXF2DWG").str(), "dconvertcon");
  EXPECT_EQ(r.field("DXF2DWGparameters").str(), " -acad14 -dwg");
  EXPECT_EQ(r.field("ScreenSize").number(0), kScreen);
  EXPECT_EQ(r.field("POSfig"), Value::row({0.1, 0.1, 0.8, 0.8}));
}

TEST_F(PreferencesTest, AFoundConverterNeverReplacesTheUsersChoice) {
  converterThere = true;
  struct Case {
    const char* what;
    Value program;  // empty value: no field
    Value parameters;
    std::string wantProgram, wantParameters;
  };
  // An emptied program counts as no choice and gets the converter, but emptied parameters stay
  // empty because that field is present.
  const Case cases[] = {
      {"chosen", Value("myconv"), Value(" -acad15 -dxf"), "myconv", " -acad15 -dxf"},
      {"chosen, no parameters", Value("/opt/conv"), Value(), "/opt/conv", " -acad14 -dwg"},
      {"emptied", Value(""), Value(""), "dconvertcon", ""},
      {"none", Value(), Value(), "dconvertcon", " -acad14 -dwg"},
  };
  for (const Case& c : cases) {
    Value r = stored(kScreen);
    // Value("") is empty too, so isChar separates a field stored as empty text from Value(), which
    // leaves the field out.
    if (!c.program.isEmpty() || c.program.isChar()) r.setField("DXF2DWG", c.program);
    if (!c.parameters.isEmpty() || c.parameters.isChar())
      r.setField("DXF2DWGparameters", c.parameters);
    completePreferences(r, ctx);
    EXPECT_EQ(r.field("DXF2DWG").str(), c.wantProgram) << c.what;
    EXPECT_EQ(r.field("DXF2DWGparameters").str(), c.wantParameters) << c.what;
  }
}

}  // namespace
}  // namespace calvian
