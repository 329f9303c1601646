// Helpers of the post-processor tests: scratch folders, files as text, and
// a whole ptmurve run with its answers, outputs and exit status.
#pragma once

#include <gtest/gtest.h>

#include <cfenv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "stop.h"
#include "units.h"

namespace ssi::testing {

inline std::string file_text(const std::filesystem::path &name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::filesystem::path &name, const std::string &text) {
  std::ofstream(name, std::ios::binary) << text;
}

inline std::set<std::string> files_in(const std::filesystem::path &folder) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A fresh folder under the test's working directory, made the current one
// for the life of the object.
class ScratchFolder {
public:
  explicit ScratchFolder(const std::string &name)
      : home_(std::filesystem::current_path()), path_(home_ / ("scratch_" + name)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() { std::filesystem::current_path(home_); }
  const std::filesystem::path &path() const { return path_; }

private:
  std::filesystem::path home_;
  std::filesystem::path path_;
};

struct RunOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a program body in the current folder with standard input read from
// answers.txt.
inline RunOutcome run_with_answers(const std::function<void()> &body) {
  reset_units();
  open_unit(unit_stdin, "answers.txt", OpenFor::reading);
  std::feclearexcept(FE_ALL_EXCEPT);
  RunOutcome outcome;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  outcome.status = run_program(body);
  outcome.err = ::testing::internal::GetCapturedStderr();
  outcome.out = ::testing::internal::GetCapturedStdout();
  return outcome;
}

// Standard error without the note on raised floating-point flags, which any
// reading of decimal numbers may cause.
inline std::string without_flag_note(const std::string &err) {
  std::string kept;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Note : exceptions flottantes", 0) != 0) {
      kept += line + '\n';
    }
  }
  return kept;
}

} // namespace ssi::testing
