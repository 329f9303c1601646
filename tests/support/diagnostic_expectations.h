// What a run that ends with the run-time diagnostic must have written on
// standard error.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace ssi::testing {

// The diagnostic is the first line of standard error: the source position,
// then what failed, the unit, the file and, for an input file, the line;
// the located line, if any, is the rest.
inline void expect_diagnostic(const std::string &err, const std::string &what,
                              const std::string &located) {
  const std::string diagnostic = err.substr(0, err.find('\n') + 1);
  EXPECT_TRUE(diagnostic.starts_with(" erreur a l'execution (")) << err;
  EXPECT_TRUE(diagnostic.ends_with(") : " + what + "\n"))
      << "expected ..." << what << "\ngot " << err;
  EXPECT_EQ(err.substr(diagnostic.size()), located);
}

} // namespace ssi::testing
