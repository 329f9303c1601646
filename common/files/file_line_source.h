// The source of a file's lines: read in large blocks, shared out to the
// threads in slices for a large file, each line handed out without its end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "line_sources.h"

namespace ssi::detail {

// The lines of the file open on `fd` (none when fd < 0: an empty file) of
// `size` bytes (0 when not a regular file), read for `unit`, named `name` in
// the diagnostics.
std::unique_ptr<LineSource> file_line_source(int unit, int fd, const std::string &name,
                                             std::uint64_t size);

} // namespace ssi::detail
