/*
 * Supplies dialogs that show nothing, for use when no others are installed, and turns a file
 * filter value into a list of patterns with descriptions. The base class answers its choosers with
 * no choice, so callers see the same result as when no file, colour or font was chosen.
 * standardDialogs hands out the installed object if there is one and this silent one otherwise.
 */
#include "platform/graphics/standard_dialogs.h"

#include "platform/value/error.h"

namespace calvian::hg {

using val::Value;

namespace {

// A second column holds descriptions unless every entry of it looks like a pattern.
bool looksLikePattern(const Value& v) {
  return v.isChar() && v.str().find('*') != std::string::npos;
}

std::string filterText(const Value& v) {
  if (!v.isChar() && !v.isEmpty()) throw Error("A file filter must be a text");
  return v.str();
}

// Never reports a cancel, so work that polls it runs to its end.
class SilentWaitBar : public WaitBar {
 public:
  void update(double) override {}
  void setMessage(const std::string&) override {}
  void offerCancel(const std::string&) override {}
  bool cancelled() const override { return false; }
};

// Returns the slot itself, so that the installer can assign through it; it starts out null.
StandardDialogs*& installed() {
  static StandardDialogs* dialogs = nullptr;
  return dialogs;
}

}  // namespace

std::vector<FileFilter> fileFiltersOf(const Value& filter) {
  std::vector<FileFilter> out;
  if (filter.isEmpty()) return out;
  if (filter.isChar()) {
    out.push_back({filter.str(), ""});
    return out;
  }
  if (!filter.isCell())
    throw Error("A file filter must be a text or a cell of patterns and descriptions");
  // One entry in the second column without a '*' is enough to make it descriptions. {'*.m',
  // 'Code'} gives one filter with a description, while {'*.m', '*.txt'} gives two filters without
  // any.
  bool pairs = filter.cols() == 2 && filter.rows() >= 1;
  if (pairs) {
    bool allPatterns = true;
    for (std::size_t r = 0; r < filter.rows(); ++r)
      allPatterns = allPatterns && looksLikePattern(filter.cellAt(r, 1));
    pairs = !allPatterns;
  }
  if (pairs) {
    for (std::size_t r = 0; r < filter.rows(); ++r)
      out.push_back({filterText(filter.cellAt(r, 0)), filterText(filter.cellAt(r, 1))});
  } else {
    for (const Value& v : filter.cells()) out.push_back({filterText(v), ""});
  }
  return out;
}

std::optional<FileChoice> StandardDialogs::openFile(const FileRequest&) {
  return std::nullopt;
}

std::optional<FileChoice> StandardDialogs::saveFile(const FileRequest&) {
  return std::nullopt;
}

std::optional<Rgb> StandardDialogs::chooseColor(const std::optional<Rgb>&, const std::string&) {
  return std::nullopt;
}

std::optional<FontChoice> StandardDialogs::chooseFont(const FontChoice&, const std::string&) {
  return std::nullopt;
}

std::vector<std::string> StandardDialogs::fontFamilies() {
  return {};
}

void StandardDialogs::useLanguage(const std::string&) {}

bool StandardDialogs::openInBrowser(const std::string&, std::function<void()>) {
  return false;
}

std::unique_ptr<WaitBar> StandardDialogs::openWaitBar(double, const std::string&) {
  return std::make_unique<SilentWaitBar>();
}

bool StandardDialogs::copyFigureToClipboard(Handle) {
  return false;
}

StandardDialogs& standardDialogs() {
  static StandardDialogs defaults;
  StandardDialogs* d = installed();
  return d ? *d : defaults;
}

// Only the pointer is kept, so the caller must keep the object alive while it is installed.
// Passing null brings back the silent defaults.
void installStandardDialogs(StandardDialogs* dialogs) {
  installed() = dialogs;
}

}  // namespace calvian::hg
