// Output files written under a temporary name and put in place at once, so
// that a run that stops leaves no half-written file under a real name and
// does not mix its files with an earlier run's. The temporary sits in the
// target's own folder (".NAME.XXXXXX"), so putting it in place is a rename.
#pragma once

#include <optional>
#include <string>

namespace ssi::detail {

struct PendingFile {
  int unit = 0;
  std::string name{};      // as the unit names it, for the diagnostics
  std::string target{};    // the file replaced: the name, or where its links lead
  std::string temporary{}; // the hidden file written meanwhile
  bool written = false;
};

// Creates the temporary of `file` (created exclusively, never through a
// link) and returns its descriptor. Nothing is created, and the file is to
// be written directly, where renaming cannot work: the name is a device, a
// pipe or a folder, the file may not be written, its folder cannot take a
// new file, or its links do not end.
std::optional<int> create_temporary(PendingFile &file);

// Puts the file in place. A file never written replaces nothing: its
// temporary becomes an empty file only where none exists. False when the
// rename fails; the temporary then stays for remove_temporary.
bool put_in_place(const PendingFile &file);

void remove_temporary(const PendingFile &file);

} // namespace ssi::detail
