// A whole post-processor run on an arbitrary hand-over file and result
// files. The input is the hand-over file up to its first byte 0, and after
// it the text of every result file the run may open (each of their names is
// a link to the one file). The run works in the scratch folder, which is the
// working directory only while an input runs. A stop is an expected
// outcome; anything else is a fault.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/stop.h"
#include "files/units.h"
#include "fuzz_support.h"
#include "postproc/ptmurve_run.h"

namespace {

// Every result file name of the sections 01 to 99 of generic name G.
void link_result_names() {
  const std::string suffixes[] = {"",    "_1x", "_1y", "_1z", "_2x",
                                  "_2y", "_2z", "_3x", "_3y", "_3z"};
  for (int section = 1; section <= 99; ++section) {
    char number[3];
    std::snprintf(number, sizeof number, "%02d", section);
    const std::string base = std::string("G.") + number;
    for (const std::string &suffix : suffixes) {
      for (const char *kind : {".mvfd", ".csol"}) {
        for (const char *quantity : {".d", ".v", ".a"}) {
          const std::string name = ssi::fuzz::scratch_file(base + kind + quantity + suffix);
          (void)::symlink("results.txt", name.c_str());
        }
      }
      const std::string name = ssi::fuzz::scratch_file(base + ".frc" + suffix);
      (void)::symlink("results.txt", name.c_str());
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  ssi::fuzz::prepare_process();
  link_result_names();
  ssi::fuzz::write_file(ssi::fuzz::scratch_file("answers.txt"), "OUT\nG\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes = ssi::fuzz::bytes_of(data, size);
  const std::size_t split = bytes.find('\0');
  ssi::fuzz::write_file(ssi::fuzz::scratch_file("G.hovr"), bytes.substr(0, split));
  ssi::fuzz::write_file(ssi::fuzz::scratch_file("results.txt"),
                        split == std::string_view::npos ? std::string_view()
                                                        : bytes.substr(split + 1));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(ssi::fuzz::scratch_folder());
  try {
    ssi::fuzz::fresh_units();
    ssi::open_unit(ssi::unit_stdin, "answers.txt", ssi::OpenFor::reading);
    ssi::postproc::run_ptmurve();
  } catch (const ssi::Stop &) {
  }
  ssi::reset_units();
  std::filesystem::current_path(previous);
  return 0;
}
