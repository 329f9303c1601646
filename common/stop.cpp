/*
 * Ends a run by exception: stop_run throws a Stop that holds only a status, and run_program
 * catches it, cleans up and returns that status. No message is written for the Stop itself; the
 * code that calls stop_run has to write its own beforehand.
 */
#include "stop.h"

#include <unistd.h>

#include <cfenv>
#include <new>
#include <string>

#include "dataset_lock.h"
#include "free_format.h"
#include "progress.h"
#include "units.h"

namespace ssi {

void stop_run(int status) { throw Stop{status}; }

std::string floating_point_note() {
  struct Flag {
    int bit;
    const char *name;
  };
  static constexpr Flag flags[] = {{FE_INVALID, "IEEE_INVALID_FLAG"},
                                   {FE_DIVBYZERO, "IEEE_DIVIDE_BY_ZERO"},
                                   {FE_OVERFLOW, "IEEE_OVERFLOW_FLAG"},
                                   {FE_UNDERFLOW, "IEEE_UNDERFLOW_FLAG"},
                                   {FE_INEXACT, "IEEE_INEXACT_FLAG"}};
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  std::string note;
  for (const Flag &flag : flags) {
    if ((raised & flag.bit) != 0) {
      // The first flag found brings the heading with it; an empty result therefore means that no
      // flag is raised.
      note += note.empty() ? "Note : exceptions flottantes signalees :" : "";
      note += ' ';
      note += flag.name;
    }
  }
  return note;
}

int run_program(const std::function<void()> &body, NormalEnd normal_end) {
  int status = exit_normal;
  bool stopped = normal_end == NormalEnd::stop;
  start_progress();
  try {
    body();
  } catch (const Stop &stop) {
    status = stop.status;
    stopped = true;
  } catch (const std::bad_alloc &) {
    // Memory exhaustion is treated as a stop with exit_refused, and a failure to write its message
    // does not change that.
    stopped = true;
    try {
      write_list(unit_stdout, std::string_view(" memoire insuffisante"));
    } catch (const Stop &) {
    }
    status = exit_refused;
  }
  // Files a stopped run was still writing never reach their names.
  discard_pending_files();
  release_dataset();
  end_progress();
  try {
    flush_units();
  } catch (const Stop &stop) {
    // The latest failure wins: a body stopped with 2 whose flush then stops with 1 returns 1.
    status = stop.status;
    stopped = true;
  }
  const std::string note = stopped ? floating_point_note() : std::string();
  if (!note.empty()) {
    const std::string line = note + '\n';
    [[maybe_unused]] const auto written = ::write(2, line.data(), line.size());
  }
  try {
    reset_units();
  } catch (const Stop &stop) {
    // The note is already settled here, so only the status is updated.
    status = stop.status;
  }
  return status;
}

} // namespace ssi
