/*
 * Builds the text of a refusal, quoting the word without its trailing blanks; an all-blank word is
 * quoted as ''.
 */
#include "located_error.h"

namespace ssi {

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
