// The common tests write and read files in a fresh directory of their own,
// wherever they are started from.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

struct ScratchDirectory {
  ScratchDirectory() {
    std::string name = "/tmp/ssi_common_tests_XXXXXX";
    if (mkdtemp(name.data()) != nullptr && chdir(name.c_str()) == 0) {
      return;
    }
    std::abort();
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::current_path(ignored), ignored);
  }
};

const ScratchDirectory scratch_directory;

} // namespace
