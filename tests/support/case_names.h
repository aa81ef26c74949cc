#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace calvian::test {

// A parameterised case named by its row's `name`, every character but letters and digits
// written as '_' (the names gtest accepts).
template <class Row>
std::string caseName(const ::testing::TestParamInfo<Row>& info) {
  std::string n;
  for (const char* c = info.param.name; *c; ++c)
    n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n;
}

}  // namespace calvian::test
