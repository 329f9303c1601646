// Output files written under a temporary name and put in place at once, so
// that a run that stops leaves no half-written file under a real name and
// does not mix its files with an earlier run's. The temporary sits in the
// target's own folder (".NAME.XXXXXX"), so putting it in place is a rename.
//
// The set of files of a commit reaches its names whole or not at all: each
// file replaced is kept aside under a name like a temporary's until the last
// rename, and a journal (when one is set) says, for a run killed meanwhile,
// what the next run on the dataset needs to undo the set.
//
// One lock guards creating, putting in place and removing temporaries, so
// that an interruption (see interruption.h) sees every temporary and never a
// half-done commit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ssi::detail {

struct PendingFile {
  int unit = 0;
  std::string name{};      // as the unit names it, for the diagnostics
  std::string target{};    // the file replaced: the name, or where its links lead
  std::string temporary{}; // the hidden file written meanwhile
  bool written = false;
  // Why no temporary could be created beside an existing file that is then
  // written directly (an errno); 0 where the file is written directly by
  // its nature (a device, a pipe, a folder, a file that may not be written,
  // links that do not end) or is new and cannot be created at all.
  int no_temporary_reason = 0;
};

// Creates the temporary of `file` (created exclusively, never through a
// link) and returns its descriptor. Nothing is created, and the file is to
// be written directly, where renaming cannot work: the name is a device, a
// pipe or a folder, the file may not be written, its folder cannot take a
// new file (no_temporary_reason then says why), or its links do not end.
std::optional<int> create_temporary(PendingFile &file);

// Puts the file in place. A file never written replaces nothing: its
// temporary becomes an empty file only where none exists. False when the
// rename fails; the temporary then stays for remove_temporary.
bool put_in_place(const PendingFile &file);

void remove_temporary(const PendingFile &file);

// What stopped a set from reaching its names: the file (of the set, or the
// journal) and the system's reason.
struct PlacingFailure {
  std::size_t index = 0; // the file of the set; the size of the set for the journal
  std::string file{};
  int error_number = 0;
};

// Puts the whole set in place, in its order, or none of it: when a step
// fails, the files already replaced get their earlier contents back and
// every temporary of the set is removed. The temporaries are removed in
// either case.
std::optional<PlacingFailure> put_set_in_place(const std::vector<const PendingFile *> &files);

// The journal that the commits write before their first rename and remove
// after their last; none when empty.
void set_journal(std::string path);

// Undoes the set that a journal left behind describes (a run killed while
// putting it in place) and removes the journal; a journal cut short (the run
// was killed while writing it, before any rename) is simply removed. False,
// with the failure, when a step of the undoing fails: the journal then
// stays for the next run.
bool undo_journal(const std::string &path, PlacingFailure &failure);

// The lock files the run holds (see dataset_lock.h), which an interruption
// removes with the temporaries: the folder is then left as it was.
void note_lock_file(const std::string &path);
void forget_lock_files();

// For the thread that takes the interruptions: removes every temporary
// created and not yet put in place or removed, and keeps the lock, so that
// no temporary and no commit starts before the process ends. Returns the
// temporaries that could not be removed and the system's reasons; it writes
// nothing itself, since the units belong to the other threads.
std::vector<std::pair<std::string, int>> remove_every_temporary_and_hold();

// Renames one file; the tests set it to make the k-th rename fail.
extern int (*rename_file)(const char *from, const char *to);

} // namespace ssi::detail
