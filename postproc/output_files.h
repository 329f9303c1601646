// The files a load ends with, for the structural code to read back: its
// response file and its force file, from the load's summed tables.
#pragma once

#include <string>

#include "load_results.h"

namespace ssi::postproc {

// output_name + ".h" for a frequency load, + ".t" for a time load.
void write_response_file(const LoadResults &results, const std::string &output_name);

// output_name + ".f".
void write_force_file(const LoadResults &results, const std::string &output_name);

} // namespace ssi::postproc
