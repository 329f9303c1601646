// What the fuzz targets share: a private folder for the files they write,
// units put back to their start between inputs, and the input cut into
// records or parts.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/units.h"
#include "support/files.h"
#include "threads/thread_count.h"

namespace ssi::fuzz {

// A folder of this process under /tmp, removed at exit; short enough for
// the 70-character names of the generator.
inline const std::string &scratch_folder() {
  static const std::string folder = ssi::testing::make_temporary_folder("/tmp/ssi-fuzz-XXXXXX");
  // Registered after the name is made, so the removal runs while it lives.
  static const bool removed_at_exit = std::atexit([] {
                                        std::error_code ignored;
                                        std::filesystem::remove_all(folder, ignored);
                                      }) == 0;
  (void)removed_at_exit;
  return folder;
}

inline std::string scratch_file(std::string_view name) {
  return scratch_folder() + "/" + std::string(name);
}

using ssi::testing::write_file;

// Called once per process, from each target's LLVMFuzzerInitialize.
//
// What the programs write on standard output goes nowhere (libFuzzer and the
// sanitizers report on standard error).
//
// The programs run on one thread. The coverage counters are one table that
// every thread increments: two threads running the same loops take turns at
// each of its cache lines, and an input that writes 8 MB of zeros took 0.4 s
// on one thread, 2.1 s on two and 9.3 s on fifteen, close to the fuzzing
// run's timeout. The threaded paths have tests of their own, under the thread
// sanitizer too, and give the same bytes as one thread.
//
// No file grows past 16 MB: a write beyond it fails (EFBIG; fresh_units
// ignores the signal) and the run stops on its write error, as on a full
// disk. A hand-over file of 200 bytes can ask for loads of 290 MB each, all
// zeros, 8 s a load in this build; their first 16 MB take the same paths as
// the rest.
inline void prepare_process() {
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, 1);
    ::close(null);
  }
  ssi::detail::set_thread_count(1);
  constexpr rlim_t largest_file = rlim_t{16} << 20;
  const rlimit file_size{largest_file, largest_file};
  ::setrlimit(RLIMIT_FSIZE, &file_size);
}

// Every unit closed, the terminal units reconnected, and unit 0 (the stops'
// framed messages) on a file of the scratch folder rather than on the
// standard error that libFuzzer reports on. A write past the largest file
// fails rather than kills: libFuzzer sets its own handler of that signal
// after LLVMFuzzerInitialize, so it is ignored again for each input.
inline void fresh_units() {
  std::signal(SIGXFSZ, SIG_IGN);
  reset_units();
  open_unit(unit_stderr, scratch_file("standard_error.txt"), OpenFor::writing);
}

// The input cut at line feeds (the last record may have none), at most
// `most` records.
inline std::vector<std::string_view> records_of(std::string_view bytes, std::size_t most) {
  std::vector<std::string_view> records;
  while (!bytes.empty() && records.size() < most) {
    const std::size_t end = bytes.find('\n');
    records.push_back(bytes.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    bytes.remove_prefix(end + 1);
  }
  return records;
}

inline std::string_view bytes_of(const std::uint8_t *data, std::size_t size) {
  return {reinterpret_cast<const char *>(data), size};
}

} // namespace ssi::fuzz
