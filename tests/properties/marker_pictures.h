#pragma once

// The marker pictures of the point dialogs are painted by the renderer, as in the program: one
// offscreen GUI application for the whole run and the renderer installed as the picture maker
// while a test lives.
#include <QGuiApplication>

#include "platform/graphics/axes_picture.h"
#include "platform/render/axes_picture_maker.h"

namespace calvian::test {

class MarkerPictures {
 public:
  MarkerPictures() {
    static int argc = 1;
    static char name[] = "calvian_properties_tests";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      static QGuiApplication app(argc, argv);
    }
    hg::installAxesPictureMaker(&pictures_);
  }
  ~MarkerPictures() { hg::installAxesPictureMaker(nullptr); }
  MarkerPictures(const MarkerPictures&) = delete;
  MarkerPictures& operator=(const MarkerPictures&) = delete;

 private:
  render::RenderedAxesPictures pictures_;
};

}  // namespace calvian::test
