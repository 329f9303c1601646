// This run's temporaries: the hidden files (".NAME.XXXXXX", beside each
// output) that hold what the run writes until its commit, and the lock files
// the run holds. They are kept in one registry under one lock, which the
// commit holds while it renames and the thread that takes the interruptions
// takes before it removes them: an interruption sees every temporary and
// never a half-done commit. What dead runs left behind is another matter
// (leftovers.h).
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link_rule.h"

namespace ssi::detail {

struct PendingFile {
  int unit = 0;
  std::string name{};        // as the unit names it, for the diagnostics
  std::string target{};      // the file replaced: the name, or where its links lead
  std::string temporary{};   // the hidden file written meanwhile
  std::string real_folder{}; // the target's folder, by its real path
  bool written = false;
  // Why no temporary could be created beside an existing file that is then
  // written directly: its folder takes no new file (EACCES, EPERM, EROFS).
  int no_temporary_reason = 0;
  // Why neither a temporary nor the file itself can be made: the folder is
  // full, out of inodes, or the process out of descriptors. The run stops.
  int creation_error = 0;
  // A link on the way that the run may not follow, or another user's file
  // it may not write, in a folder other users may write: the run refuses.
  WritingName followed{};
};

// Creates the temporary of `file` (created exclusively, never through a
// link) and returns its descriptor. Nothing is created, and the file is to
// be written directly, where renaming cannot work: the name is a device, a
// pipe or a folder, the file may not be written, its folder takes no new
// file (no_temporary_reason then says why), or its links do not end. Nothing
// is created either where the run may not write the name or the system
// cannot make the file (refusal, creation_error).
std::optional<int> create_temporary(PendingFile &file);

void remove_temporary(const PendingFile &file);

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

// For the commit: the registry's lock, taken while a set is renamed, and,
// under it, a temporary put in place or removed.
std::mutex &staging_lock();
void forget_temporary(const std::string &path);

// A free-looking hidden name beside `target` (".NAME.XXXXXX"), for a
// temporary or a kept-aside file.
std::string random_hidden_name(const std::string &target);
// Removes a file of the run; a file already gone is no failure, another
// failure is told.
void remove_file(const std::string &path);

} // namespace ssi::detail
