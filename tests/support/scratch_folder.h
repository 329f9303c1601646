// Scratch folders of the GoogleTest tests: a fresh folder made the working
// directory for the life of an object, and a fixture that gives each test
// its own, named after the test. They sit inside the process's own
// temporary directory (scratch_directory.cpp), so that tests run in
// parallel never share the files they write.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files.h"
#include "files/units.h"

namespace ssi::testing {

class ScratchFolder {
public:
  explicit ScratchFolder(const std::string &name)
      : home_(std::filesystem::current_path()), path_(home_ / ("scratch_" + name)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() { std::filesystem::current_path(home_); }
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;
  const std::filesystem::path &path() const { return path_; }

private:
  std::filesystem::path home_;
  std::filesystem::path path_;
};

// Each test in a folder of its own; the units its code opened are closed
// before the next test starts.
class ScratchFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_.emplace(std::string(info->test_suite_name()) + "." + info->name());
  }
  void TearDown() override {
    reset_units();
    folder_.reset();
  }
  std::optional<ScratchFolder> folder_;
};

} // namespace ssi::testing
