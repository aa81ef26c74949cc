#pragma once

#include <cstddef>

#include "platform/value/value.h"

// Touches every part of a value the way the program's readers of it do (numbers, texts, cells,
// fields), so that a value built wrongly from a file shows under the sanitizers.
namespace calvian::fuzz {

inline void walkValue(const val::Value& v, int depth = 0) {
  if (depth > 64) return;
  (void)v.numel();
  (void)v.cols();
  switch (v.kind()) {
    case val::Kind::Double:
    case val::Kind::Logical:
      for (double x : v.numbers()) (void)x;
      break;
    case val::Kind::Char:
      (void)v.str();
      (void)v.textLines();
      break;
    case val::Kind::Cell:
      for (const val::Value& c : v.cells()) walkValue(c, depth + 1);
      break;
    case val::Kind::Struct:
      for (std::size_t i = 0; i < v.numel(); ++i)
        for (const std::string& name : v.fieldNames())
          if (const val::Value* f = v.findField(name, i)) walkValue(*f, depth + 1);
      break;
  }
}

}  // namespace calvian::fuzz
