// Where a statement stands in the source, for the run-time diagnostic and
// the internal checks. The standard std::source_location where the compiler
// supports it; otherwise the same interface over the compiler's builtins
// (clang 14 with libstdc++ 12 has the header but not the type).
#pragma once

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace ssi {

#if defined(__cpp_lib_source_location)
using SourcePosition = std::source_location;
#else
class SourcePosition {
public:
  static constexpr SourcePosition current(const char *file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE()) noexcept {
    SourcePosition where;
    where.file_ = file;
    where.line_ = line;
    return where;
  }
  constexpr const char *file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }

private:
  const char *file_ = "";
  unsigned line_ = 0;
};
#endif

} // namespace ssi
