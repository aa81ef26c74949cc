/*
 * Decides what becomes of an axes' content before a plot is drawn. The NextPlot property of the
 * axes carries the state: hold writes it, ishold reads it, and newplot clears only when it is not
 * "add". Callers use newplot's result to choose a view only for cleared axes.
 */
#include "platform/plots/new_plot.h"

#include <algorithm>

#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"

namespace calvian::plots {

using val::Value;

bool newplot(hg::Handle ax) {
  if (ishold(ax)) return false;
  hg::Handles labels;
  // The labels are objects whose handles the axes store as numbers; they are collected first so
  // that the deletion below passes them over.
  for (const char* p : {"XLabel", "YLabel", "ZLabel", "Title"})
    labels.push_back(static_cast<hg::Handle>(hg::get(ax, p).number(0)));
  hg::Handles drawn;
  // Objects with hidden handles (the view's scene light) stay, as they do on clearing.
  for (hg::Handle h : hg::children(ax))
    if (std::find(labels.begin(), labels.end(), h) == labels.end()) drawn.push_back(h);
  hg::deleteObjects(drawn);
  hg::set(ax, {{"XLimMode", "auto"},
               {"YLimMode", "auto"},
               {"ZLimMode", "auto"},
               {"CLimMode", "auto"},
               {"DataAspectRatioMode", "auto"},
               {"XTickMode", "auto"},
               {"YTickMode", "auto"},
               {"ZTickMode", "auto"},
               {"XTickLabelMode", "auto"},
               {"YTickLabelMode", "auto"},
               {"ZTickLabelMode", "auto"}});
  return true;
}

void hold(hg::Handle ax, bool on) {
  hg::set(ax, "NextPlot", Value(on ? "add" : "replace"));
  hg::set(hg::figureOf(ax), "NextPlot", Value(on ? "add" : "replace"));
}

bool ishold(hg::Handle ax) {
  return hg::get(ax, "NextPlot").str() == "add";
}

}  // namespace calvian::plots
