// Each test process writes and reads its files in a fresh directory of its own,
// wherever it is started from, so that tests run in parallel never share files.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "files.h"

namespace {

struct ScratchDirectory {
  ScratchDirectory() {
    const std::string name = ssi::testing::make_temporary_folder("/tmp/ssi_tests_XXXXXX");
    if (chdir(name.c_str()) != 0) {
      std::abort();
    }
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::current_path(ignored), ignored);
  }
};

const ScratchDirectory scratch_directory;

} // namespace
