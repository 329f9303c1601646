// The commit: the files a run staged reach their names as one set, whole or
// not at all. Each file replaced is kept aside as a second link under a
// hidden name until the last rename, and the commit's notes (commit_record.h)
// say, for a run killed meanwhile, what the next run on the dataset needs to
// undo the set (leftovers.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "temporaries.h"

namespace ssi::detail {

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

// One file of a set: where it goes, the temporary that holds it, and where
// the file it replaces is kept meanwhile (empty when there was none), each
// as the run names it; and the folder of the dataset that holds it.
struct Placing {
  std::string target;
  std::string temporary;
  std::string earlier;
  std::size_t index_in_files = 0;
  int folder = -1; // none: put in place apart, after the set
};

// Gives the first `count` files of the set their earlier contents back,
// from the last to the first. Each step can be taken again: a run killed
// while undoing leaves the notes for the next one.
std::optional<PlacingFailure> undo(const std::vector<Placing> &set, std::size_t count);

// Renames one file; the tests set it to make the k-th rename fail.
extern int (*rename_file)(const char *from, const char *to);

} // namespace ssi::detail
