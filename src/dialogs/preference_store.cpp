/*
 * Keeps preferences and the lists of registered dialog preferences in one MAT file. Each public
 * operation loads the whole file into a Store, works on that copy and, if it changed anything,
 * writes both records back; nothing is held between calls. Reading a preference that is not there
 * also writes, because the default is stored on the way out.
 */
#include "dialogs/preference_store.h"

#include <cctype>
#include <filesystem>

#include "platform/value/error.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"

namespace calvian::dialogs {

using val::Value;

namespace {

// The file holds two records: `preferencias` (group -> name -> value) and `dialogos` (group ->
// name -> the list of values of a registered dialog preference).
struct Store {
  Value preferencias = Value::structure();
  Value dialogos = Value::structure();
};

std::filesystem::path storeFile() {
  return val::userDir() / "uiprefs.mat";
}

// Group and preference names become field names.
void checkName(const std::string& name) {
  // The casts to unsigned char are needed because the cctype functions are undefined for negative
  // char values. "a_1" passes; "", "2a" and "a-b" throw.
  bool ok = !name.empty() && std::isalpha(static_cast<unsigned char>(name[0]));
  for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  if (!ok) throw Error("A preference group or name must be a valid name: '" + name + "'");
}

Store load() {
  Store s;
  const auto file = storeFile();
  // With no file yet, both records stay empty, so a first run needs no special case.
  if (!std::filesystem::exists(file)) return s;
  const val::MatVariables vars = val::loadMat(file);
  // A variable that is missing or is not a struct leaves the empty record in its place.
  if (const Value* p = val::findVariable(vars, "preferencias"); p && p->isStruct())
    s.preferencias = *p;
  if (const Value* d = val::findVariable(vars, "dialogos"); d && d->isStruct()) s.dialogos = *d;
  return s;
}

void save(const Store& s) {
  val::saveMat(storeFile(), {{"preferencias", s.preferencias}, {"dialogos", s.dialogos}});
}

const Value* find(const Value& record, const std::string& group, const std::string& pref) {
  const Value* g = record.findField(group);
  return g && g->isStruct() ? g->findField(pref) : nullptr;
}

void put(Value& record, const std::string& group, const std::string& pref, const Value& v) {
  Value& g = record.fieldRef(group);
  // A group that holds something other than a record is replaced, and what it held is lost.
  if (!g.isStruct()) g = Value::structure();
  g.setField(pref, v);
}

}  // namespace

Value getpref(const std::string& group, const std::string& pref, const Value& defaultValue) {
  checkName(group);
  checkName(pref);
  Store s = load();
  if (const Value* v = find(s.preferencias, group, pref)) return *v;
  put(s.preferencias, group, pref, defaultValue);
  save(s);
  return defaultValue;
}

void setpref(const std::string& group, const std::string& pref, const Value& value) {
  checkName(group);
  checkName(pref);
  Store s = load();
  put(s.preferencias, group, pref, value);
  save(s);
}

void addDialogPref(const std::string& group, const std::string& pref,
                   const std::vector<std::string>& values) {
  checkName(group);
  checkName(pref);
  Store s = load();
  put(s.dialogos, group, pref, Value::cellOfTexts(values));
  save(s);
}

void resetDialogPrefs() {
  Store s = load();
  // Only preferencias is changed, so the registrations survive the reset. A registered preference
  // without a stored value gets one here.
  for (const std::string& group : s.dialogos.fieldNames())
    for (const std::string& pref : s.dialogos.field(group).fieldNames())
      put(s.preferencias, group, pref, Value("ask"));
  save(s);
}

}  // namespace calvian::dialogs
