/*
 * Keeps one record per thread of the latest read failure and words it in French for a diagnostic.
 * Each note replaces the whole record, so nothing of an earlier failure survives into describe().
 */
#include "read_failure.h"

#include "base/located_error.h"

namespace ssi::detail {

namespace {
ReadFailure &failure() {
  // Each thread parsing records notes its own.
  static thread_local ReadFailure last;
  return last;
}

std::string_view expected_value(ItemKind kind) {
  switch (kind) {
  case ItemKind::integer:
    return "entier attendu";
  case ItemKind::real:
    return "reel attendu";
  case ItemKind::logical:
    return "logique (T ou F) attendu";
  // read_failed() also passes chars for values of mixed kinds, hence a wording that names only a
  // line.
  case ItemKind::chars:
    break;
  }
  return "ligne attendue";
}
} // namespace

const ReadFailure &last_read_failure() { return failure(); }

void note_malformed(ItemKind expected, std::string_view found) {
  // The text is copied, so the record outlives the caller's buffer.
  failure() = {ReadFailure::Cause::malformed, expected, std::string(found)};
}

void note_end(ItemKind expected) { failure() = {ReadFailure::Cause::end, expected, {}}; }

void note_unreadable() { failure() = {ReadFailure::Cause::unreadable, ItemKind::chars, {}}; }

std::string describe(const ReadFailure &failure) {
  switch (failure.cause) {
  case ReadFailure::Cause::malformed: {
    // A field is quoted without the blanks around it.
    std::string_view found = failure.found;
    const std::size_t first = found.find_first_not_of(' ');
    // An all-blank field gives npos, on which substr() would throw; "  1X" becomes "1X".
    found = first == std::string_view::npos ? std::string_view() : found.substr(first);
    return expected_found(expected_value(failure.expected), found);
  }
  case ReadFailure::Cause::end:
    return std::string(expected_value(failure.expected)) + ", le fichier se termine ici";
  case ReadFailure::Cause::unreadable:
    break;
  }
  return "le fichier ne peut pas etre lu";
}

} // namespace ssi::detail
