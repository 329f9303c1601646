#include "located_error.h"

#include <algorithm>

#include "record_io.h"
#include "units.h"

namespace ssi {

namespace {
std::string &program_name() {
  static std::string name;
  return name;
}
} // namespace

void set_program_name(std::string_view name) { program_name() = name; }

InputLine last_line_read(int unit) { return {unit_file_name(unit), unit_line_number(unit)}; }

void write_located_error(const InputLine &line, std::string_view what) {
  if (line.file.empty()) {
    return;
  }
  std::string text;
  if (!program_name().empty()) {
    text += program_name();
    text += ": ";
  }
  text += line.file;
  text += ':';
  // An editor takes line 1 for a file that ends before its first line.
  text += std::to_string(std::max<std::size_t>(line.number, 1));
  text += ": ";
  text += what;
  // Written as it is: a free-format line would start with a blank.
  static const Layout as_is{"(A)"};
  try {
    write(unit_stderr, as_is, std::string_view(text));
  } catch (const Stop &) {
  }
}

std::string expected_found(std::string_view expected, std::string_view word) {
  const std::size_t end = word.find_last_not_of(' ');
  word = end == std::string_view::npos ? std::string_view() : word.substr(0, end + 1);
  std::string text(expected);
  text += ", trouve '";
  text += word;
  text += "'";
  return text;
}

} // namespace ssi
