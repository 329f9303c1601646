// The page of a post-processing run (--report FILE): the record of the run
// (its answers and every file read and written, with its size and SHA-256),
// the hand-over file's summary, then for each load the responses of its
// control points and of the modes with the largest peaks, the magnitudes of
// its force columns and a table of its ten largest peaks. Each load is taken
// from its finished tables, once, and every line is reduced at once to what
// the plot's pixel columns show, so the page and the memory it needs stay
// small whatever the run; each file is digested on a thread of the page's
// own from the moment it is opened for reading or its writing ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "handover/handover.h"
#include "load_results.h"
#include "ptmurve_run.h"
#include "report/file_digests.h"
#include "report/page.h"

namespace ssi::postproc {

class RunPage {
public:
  // Made before the run reads its first file: from here on the files are
  // watched.
  explicit RunPage(const Answers &answers);
  RunPage(const RunPage &) = delete;
  RunPage &operator=(const RunPage &) = delete;
  ~RunPage();

  // The hand-over file's summary, once its header is read.
  void add_handover(const handover::Header &header, std::string_view output_base);

  // What the page shows of a load whose sections have all been added.
  void add_load(std::int64_t load_number, const LoadResults &results);

  // Writes the page as a staged file, which the next commit puts in place.
  void write(std::string_view file_name);

private:
  report::KeyValueTable answers_;
  std::int64_t time_;
  std::string title_;
  report::FileDigests digests_;
  report::Page page_; // the sections after the record of the run
};

} // namespace ssi::postproc
