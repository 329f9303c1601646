// Counting the line feeds of a text fast: the readers that share lines
// between threads count them to find where each thread's lines begin.
#pragma once

#include <cstddef>

namespace ssi::detail {

std::size_t count_line_feeds(const char *text, std::size_t size);

// Where the text goes on after its `feeds`-th line feed (feeds > 0);
// `size` when it holds fewer.
std::size_t after_line_feeds(const char *text, std::size_t size, std::size_t feeds);

} // namespace ssi::detail
