// What the fuzz targets share: a private folder for the files they write,
// units put back to their start between inputs, and the input cut into
// records or parts.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "units.h"

namespace ssi::fuzz {

// A folder of this process under /tmp, removed at exit; short enough for
// the 70-character names of the generator.
inline const std::string &scratch_folder() {
  // The name outlives every static object, for the removal at exit.
  static char name[] = "/tmp/ssi-fuzz-XXXXXX";
  static const std::string folder = [] {
    if (::mkdtemp(name) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(name, ignored);
    });
    return std::string(name);
  }();
  return folder;
}

inline std::string scratch_file(std::string_view name) {
  return scratch_folder() + "/" + std::string(name);
}

inline void write_file(const std::string &path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::perror(path.c_str());
    std::abort();
  }
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done <= 0) {
      std::perror(path.c_str());
      std::abort();
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  ::close(fd);
}

// Called once per process: what the programs write on standard output goes
// nowhere (libFuzzer and the sanitizers report on standard error).
inline void silence_standard_output() {
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, 1);
    ::close(null);
  }
}

// Every unit closed, the terminal units reconnected, and unit 0 (the stops'
// framed messages) on a file of the scratch folder rather than on the
// standard error that libFuzzer reports on.
inline void fresh_units() {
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
