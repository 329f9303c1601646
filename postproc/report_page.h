// The page of a post-processing run (--report FILE): the hand-over file's
// summary, then for each load the responses of its control points and of the
// modes with the largest peaks, the magnitudes of its force columns and a
// table of its ten largest peaks. Each load is taken from its finished
// tables, once, and every line is reduced at once to what the plot's pixel
// columns show, so the page and the memory it needs stay small whatever the
// run.
#pragma once

#include <cstdint>
#include <string_view>

#include "handover.h"
#include "load_results.h"
#include "page.h"

namespace ssi::postproc {

class RunPage {
public:
  RunPage(const handover::Header &header, std::string_view output_base);

  // What the page shows of a load whose sections have all been added.
  void add_load(std::int64_t load_number, const LoadResults &results);

  // Writes the page as a staged file, which the next commit puts in place.
  void write(std::string_view file_name) const;

private:
  report::Page page_;
};

} // namespace ssi::postproc
