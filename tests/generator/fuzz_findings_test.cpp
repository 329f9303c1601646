// Exchange files that the fuzzer found to break the keyword loop's
// arithmetic: counts and numbers far beyond the capacities, whose sums
// overflowed before any check could refuse them. Each must end with a
// refusal, not with a value that wrapped round.
#include <string>

#include "generator_test_support.h"

namespace ssi::generator {
namespace {

using testing::read_texts;
using testing::ScratchFolder;

class FuzzFindingsTest : public ScratchFolder {};

TEST_F(FuzzFindingsTest, HugeCountsAndNumbersAreRefusedBeforeTheirSumsOverflow) {
  const std::string load = "TEMP a 0. b 1. c 0.1\n";
  struct Case {
    std::string exchange;
    std::string last_line; // empty for a fatal stop, whose message goes to standard error
  };
  const Case cases[] = {
      {"DYNA 1\nSTAT 9223372036854775807\n", " taille memoire insuffisante , nchmx\n"},
      {"COUP 9223372036854775807 9223372036854775807\n", " taille memoire insuffisante , nchmx\n"},
      {load + "CHAR 1\nCHAR 9223372036854775807\n", " taille memoire insuffisante , nchrmx\n"},
      {load + "SOUF -9223372036854775807\nSOUF -9\n", " taille memoire insuffisante , nchrmx\n"},
      {load + "TYPE CHAR 9223372036854775807 DEPL\n", ""},
      {load + "TYPE CHAR -9223372036854775808 DEPL\n", ""},
      {load + "CHAR -9223372036854775807\n" + load + "TYPE CHAR -9 DEPL\n", ""},
      {"ELEM 1\n1 2 3 0 0 0 0 0 GR -9223372036854775808\n", ""},
      {"ELEM 1\n1 2 3 0 0 0 0 0 GR 2\nELEM 1\n1 2 3 0 0 0 0 0 GR 9223372036854775807\n", ""},
  };
  for (const Case &c : cases) {
    const auto result = read_texts(c.exchange);
    EXPECT_EQ(result.status, exit_refused) << c.exchange << result.out;
    if (!c.last_line.empty()) {
      ASSERT_GE(result.out.size(), c.last_line.size()) << c.exchange;
      EXPECT_EQ(result.out.substr(result.out.size() - c.last_line.size()), c.last_line)
          << c.exchange << "\n"
          << result.out;
    }
  }
}

} // namespace
} // namespace ssi::generator
