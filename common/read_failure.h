// What the last failed read was after and what it met instead, kept by the
// readers on their failure paths only, so that a refusal can say it.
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
