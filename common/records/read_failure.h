// What the last failed read was after and what it met instead, so that a
// refusal can say it: noted on failure paths only, by the conversions (a
// field that does not convert), the file source (an unreadable file), the
// free-format reader and the diagnostic (an end of file).
#pragma once

#include <string>
#include <string_view>

#include "io_items.h"

namespace ssi::detail {

struct ReadFailure {
  enum class Cause { malformed, end, unreadable };
  Cause cause = Cause::unreadable;
  ItemKind expected = ItemKind::chars;
  std::string found; // the field or word that could not be converted
};

const ReadFailure &last_read_failure();
void note_malformed(ItemKind expected, std::string_view found);
void note_end(ItemKind expected);
void note_unreadable();

// "entier attendu, trouve 'X'", "reel attendu, le fichier se termine ici".
std::string describe(const ReadFailure &failure);

} // namespace ssi::detail
