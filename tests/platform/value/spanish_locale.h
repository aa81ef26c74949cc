#pragma once

#include <clocale>
#include <string>

namespace calvian::val::test {

// Switches the process to the Spanish locale (decimal comma) for one test and back afterwards.
// active() is false when the system has no such locale.
class SpanishLocale {
 public:
  SpanishLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, "es_ES.UTF-8") != nullptr;
  }
  SpanishLocale(const SpanishLocale&) = delete;
  SpanishLocale& operator=(const SpanishLocale&) = delete;
  ~SpanishLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  bool active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

}  // namespace calvian::val::test
