// The fatal stop, the unavailable routines and the end of a run.
#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "base/cnstop.h"
#include "run/run_program.h"
#include "test_support.h"

namespace ssi {
namespace {

// Checks how a run ends, by its exit status and the exact text on its two streams. Each case
// passes a small body to run_captured, which runs it under run_program and hands back what was
// written. A stop must give its message between two lines of 80 stars, followed by a note when
// floating-point flags are raised.
const std::string stars(80, '*');

// Runs a body as a program and returns its exit status with what it wrote.
int run_captured(const std::function<void()> &body, std::string &out, std::string &err) {
  // A flag still raised from earlier arithmetic would add the note to standard error and break the
  // exact comparisons.
  std::feclearexcept(FE_ALL_EXCEPT);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int status = run_program(body);
  out = ::testing::internal::GetCapturedStdout();
  err = ::testing::internal::GetCapturedStderr();
  return status;
}

TEST(Cnstop, FramedMessageOnStandardErrorAndStatusOne) {
  std::string out, err;
  EXPECT_EQ(run_captured([] { cnstop("erreur TYPE"); }, out, err), exit_refused);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, stars + "\nerreur TYPE\n" + stars + "\n");

  // Trailing blanks belong to the message: all three stand before the line feed.
  EXPECT_EQ(run_captured([] { cnstop("trailing   "); }, out, err), exit_refused);
  EXPECT_EQ(err, stars + "\ntrailing   \n" + stars + "\n");
}

TEST(Cnstop, UnavailableRoutines) {
  std::string out, err;
  const std::string expected = stars + "\nnon disponible sur cette version\n" + stars + "\n";
  EXPECT_EQ(
      run_captured([] { cgetrf_(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }, out, err),
      exit_refused);
  EXPECT_EQ(err, expected);
  EXPECT_EQ(run_captured(
                [] {
                  cgetrs_(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr);
                },
                out, err),
            exit_refused);
  EXPECT_EQ(err, expected);
}

TEST(RunProgram, NormalEndFlushesOutputAndNamesRaisedFlags) {
  std::string out, err;
  EXPECT_EQ(run_captured([] { write_list(unit_stdout, "fin"); }, out, err), exit_normal);
  EXPECT_EQ(out, " fin\n");
  EXPECT_EQ(err, "");

  EXPECT_EQ(run_captured(
                [] {
                  std::feraiseexcept(FE_DIVBYZERO | FE_INVALID);
                  cnstop("erreur");
                },
                out, err),
            exit_refused);
  // The note follows the closing stars and names both flags on one line, invalid first.
  EXPECT_EQ(err, stars + "\nerreur\n" + stars +
                     "\nNote : exceptions flottantes signalees : IEEE_INVALID_FLAG "
                     "IEEE_DIVIDE_BY_ZERO\n");
  // The flags outlive the run, so they are lowered again for later tests in this process.
  std::feclearexcept(FE_ALL_EXCEPT);
}

} // namespace
} // namespace ssi
