#pragma once
// The record of a run on its page: which program and version, when (UTC,
// ISO 8601), how it was called and what it was answered, and each file it
// read and wrote with its size and SHA-256, so that a reviewer can tie the
// page to the exact files years later.

#include <cstdint>
#include <string>
#include <vector>

#include "file_digests.h"
#include "page.h"

namespace ssi::report {

// The time of the run: SOURCE_DATE_EPOCH when it is set to a number of
// seconds (as reproducible builds do, so that a case compares its pages
// byte for byte), the clock's otherwise.
[[nodiscard]] std::int64_t run_time();

// "2027-01-04T03:29:07Z" for a count of seconds since 1970.
[[nodiscard]] std::string iso_8601_utc(std::int64_t seconds);

// The process's arguments after the program's name, each quoted as a
// shell would need it ('a b'); empty when the system does not tell them.
[[nodiscard]] std::string command_line_arguments();

struct RunRecord {
  std::string program;           // "gtmurve"
  std::int64_t time = 0;         // run_time() at the start of the run
  KeyValueTable answers;         // the answers as the run took them
  std::vector<FileDigest> files; // FileDigests::finished()
};

// The section "Enregistrement du calcul".
void describe_run(Page &page, const RunRecord &record);

} // namespace ssi::report
