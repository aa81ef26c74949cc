#include "dialogs/dialog_window.h"

#include "platform/graphics/callback_runner.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/units.h"

namespace calvian::dialogs {

using val::Value;

std::array<double, 2> screenSizePoints() {
  const Value screen = hg::get(hg::kRoot, "ScreenSize");
  const double perPoint = hg::pixelsPer(hg::Unit::Points);
  return {screen.number(2) / perPoint, screen.number(3) / perPoint};
}

double factoryControlFontSize() {
  return hg::get(hg::kRoot, "FactoryUicontrolFontSize").scalarValue();
}

hg::PropList factoryControlFont() {
  return {{"FontUnits", "points"},
          {"FontSize", factoryControlFontSize()},
          {"FontName", hg::get(hg::kRoot, "FactoryUicontrolFontName")}};
}

hg::Handle dialogWindow(const hg::PropList& props) {
  hg::PropList all = {{"Color", hg::get(hg::kRoot, "DefaultUicontrolBackgroundColor")},
                      {"HandleVisibility", "callback"},
                      {"IntegerHandle", "off"},
                      {"InvertHardcopy", "off"},
                      {"MenuBar", "none"},
                      {"NumberTitle", "off"},
                      {"PaperPositionMode", "auto"},
                      {"Resize", "off"},
                      {"WindowStyle", "modal"}};
  all.insert(all.end(), props.begin(), props.end());
  return hg::create(hg::Type::Figure, hg::kRoot, all);
}

Value windowColor(hg::Handle window) {
  return hg::get(window, "Color");
}

ShowHiddenHandles::ShowHiddenHandles() : previous_(hg::get(hg::kRoot, "ShowHiddenHandles")) {
  hg::set(hg::kRoot, "ShowHiddenHandles", "on");
}

ShowHiddenHandles::~ShowHiddenHandles() {
  hg::set(hg::kRoot, "ShowHiddenHandles", previous_);
}

bool windowAlive(hg::Handle window) {
  return hg::ishandle(window) && window != hg::kRoot && hg::typeOf(window) == hg::Type::Figure;
}

void runDialog(hg::Handle window, const std::function<void()>& steps) {
  try {
    steps();
  } catch (const hg::WaitNotScripted&) {
    if (windowAlive(window)) hg::deleteObject(window);
    throw;
  } catch (const std::exception&) {
    if (windowAlive(window)) hg::deleteObject(window);
  }
}

}  // namespace calvian::dialogs
