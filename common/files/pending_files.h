// Output files written under a temporary name and put in place at once, so
// that a run that stops leaves no half-written file under a real name and
// does not mix its files with an earlier run's. The temporary sits in the
// target's own folder (".NAME.XXXXXX"), so putting it in place is a rename.
//
// The set of files of a commit reaches its names whole or not at all: each
// file replaced is kept aside under a name like a temporary's until the last
// rename, and the commit's notes (commit_record.h) say, for a run killed
// meanwhile, what the next run on the dataset needs to undo the set.
//
// One lock guards creating, putting in place and removing this run's
// temporaries, so that an interruption (see interruption.h) sees every one
// of them and never a half-done commit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  std::string refused_file{};
  std::string refusal{};
};

// Creates the temporary of `file` (created exclusively, never through a
// link) and returns its descriptor. Nothing is created, and the file is to
// be written directly, where renaming cannot work: the name is a device, a
// pipe or a folder, the file may not be written, its folder takes no new
// file (no_temporary_reason then says why), or its links do not end. Nothing
// is created either where the run may not write the name or the system
// cannot make the file (refusal, creation_error).
std::optional<int> create_temporary(PendingFile &file);

// Puts the file in place. A file never written replaces nothing: its
// temporary becomes an empty file only where none exists. False when the
// rename fails; the temporary then stays for remove_temporary.
bool put_in_place(const PendingFile &file);

void remove_temporary(const PendingFile &file);

// What stopped a set from reaching its names: the file (of the set, or a
// note of the commit) and the system's reason.
struct PlacingFailure {
  std::size_t index = 0; // the file of the set; the size of the set for a note
  std::string file{};
  int error_number = 0;
};

// A folder of the dataset that the run has locked (dataset_lock.h): its
// files are put in place as one set; the first such folder keeps the
// commit record, the others its markers. Files elsewhere (a link that leads
// out of the folder, a name no folder of the dataset holds) are put in place
// one by one after the set.
struct OutputNames {
  std::string stem;
  // The endings after "STEM." of the outputs; none: STEM alone is the output.
  bool (*is_output)(std::string_view ending) = nullptr;
  bool holds(std::string_view name) const;
};
struct CommitFolder {
  std::string folder;      // as the run names it: "d/", or empty
  std::string real_folder; // its real path
  std::string stem;        // its notes are ".STEM.commit"
  std::vector<OutputNames> outputs;
  bool holds(std::string_view name) const;
  std::string note_path() const { return folder + "." + stem + ".commit"; }
};
void set_commit_folders(std::vector<CommitFolder> folders);

// Puts the whole set in place, in its order, or none of it: when a step
// fails, the files already replaced get their earlier contents back and
// every temporary of the set is removed. The temporaries are removed in
// either case.
std::optional<PlacingFailure> put_set_in_place(const std::vector<const PendingFile *> &files);

// What the next run finds of a commit that a killed run left in the
// folders: nothing, a set it put back, or a refusal.
struct Recovery {
  std::string refused_file{}; // a note not obeyed; empty: nothing refused
  std::string refusal{};
  int system_error = 0;
};
// Under the locks, before anything else in the folders: undoes the set that
// the record and the markers of one stamp describe, or finishes the one
// whose record is gone, in the given folders only; refuses, touching
// nothing, a note that is not the user's or names other files, and a record
// and markers that do not agree.
Recovery recover_commit(const std::vector<CommitFolder> &folders);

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
