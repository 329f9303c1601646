/*
 * Runs a program's body and turns the way it ends into an exit status. A Stop or a lack of memory
 * is caught and reported; then pending files are discarded, the dataset released, the progress
 * line ended, the units flushed, the floating-point note written and the units reset, in that
 * order. A Stop thrown by the flush or the reset is reported too, and its status replaces the
 * earlier one.
 */
#include "run_program.h"

#include <unistd.h>

#include <cfenv>
#include <new>
#include <string>

#include "base/progress.h"
#include "files/dataset_lock.h"
#include "files/units.h"
#include "messages.h"
#include "records/free_format.h"
#include "records/record_io.h"
#include "standard_output.h"

namespace ssi {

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
  // The flags belong to the calling thread. With division by zero and inexact raised, the note
  // reads "Note : exceptions flottantes signalees : IEEE_DIVIDE_BY_ZERO IEEE_INEXACT_FLAG".
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  std::string note;
  for (const Flag &flag : flags) {
    if ((raised & flag.bit) != 0) {
      note += note.empty() ? "Note : exceptions flottantes signalees :" : "";
      note += ' ';
      note += flag.name;
    }
  }
  return note;
}

namespace {

// "erreur a l'execution (FILE:LINE) : WHAT, unite N, fichier 'F'[, ligne L]"
std::string diagnostic_line(const RunTimeDiagnostic &diagnostic) {
  std::string line = "erreur a l'execution (";
  line += diagnostic.where.file_name();
  line += ':';
  line += std::to_string(diagnostic.where.line());
  line += ") : ";
  line += diagnostic.what;
  // A negative unit leaves this part out; unit 0 is still printed.
  if (diagnostic.unit >= 0) {
    line += ", unite ";
    line += std::to_string(diagnostic.unit);
  }
  line += ", fichier '";
  line += diagnostic.file;
  line += "'";
  if (diagnostic.line) {
    line += ", ligne ";
    line += std::to_string(*diagnostic.line);
  }
  return line;
}

} // namespace

void write_stop_messages(const Stop &stop) {
  // A message that cannot be written does not prevent the stop, nor the
  // messages after it.
  if (stop.listed_message) {
    try {
      write_list(unit_stdout, std::string_view(*stop.listed_message));
    } catch (const Stop &) {
    }
  }
  if (stop.framed_message) {
    // The message is a line of its own between the two rows of asterisks.
    static const Layout framed{"(80('*'),/,a,/,80('*'))"_layout};
    try {
      write(unit_stderr, framed, std::string_view(*stop.framed_message));
    } catch (const Stop &) {
    }
  }
  if (stop.diagnostic) {
    try {
      write_list(unit_stderr, std::string_view(diagnostic_line(*stop.diagnostic)));
    } catch (const Stop &) {
    }
  }
  if (stop.located_line) {
    write_located_error(*stop.located_line, stop.located_what);
  }
  if (stop.reason_file) {
    write_system_reason(*stop.reason_file, stop.system_error);
  }
  if (stop.notice) {
    write_notice(*stop.notice);
  }
}

int run_program(const std::function<void()> &body, NormalEnd normal_end, Verbosity verbosity) {
  int status = exit_normal;
  // This decides only whether the note may be written, not the status: a body that returns gives
  // exit_normal either way.
  bool stopped = normal_end == NormalEnd::stop;
  start_progress();
  try {
    // Unwinding destroys this guard before a handler below runs, so a stop's messages reach
    // standard output even in a quiet run.
    const QuietStandardOutput quiet(verbosity == Verbosity::quiet);
    body();
  } catch (const Stop &stop) {
    write_stop_messages(stop);
    status = stop.status;
    stopped = true;
  } catch (const std::bad_alloc &) {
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
    // The note goes straight to descriptor 2, past the units, so what they still hold is flushed
    // ahead of it.
    flush_units();
  } catch (const Stop &stop) {
    write_stop_messages(stop);
    status = stop.status;
    stopped = true;
  }
  // A quiet run that ends with status 0 writes no note, while one refused with status 1 still
  // does.
  const bool quiet_end = verbosity == Verbosity::quiet && status == exit_normal;
  const std::string note = stopped && !quiet_end ? floating_point_note() : std::string();
  if (!note.empty()) {
    const std::string line = note + '\n';
    [[maybe_unused]] const auto written = ::write(2, line.data(), line.size());
  }
  try {
    reset_units();
  } catch (const Stop &stop) {
    write_stop_messages(stop);
    status = stop.status;
  }
  return status;
}

} // namespace ssi
