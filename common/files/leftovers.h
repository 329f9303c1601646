// What dead runs left in the folders of a dataset: the notes of a commit a
// killed run left half done, which the next run undoes or finishes, and the
// temporaries and kept-aside files under the run's own output names, which
// it removes. Both under the dataset's lock, before anything else.
#pragma once

#include <string>
#include <vector>

#include "commit.h"

namespace ssi::detail {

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

// Removes the ".NAME.XXXXXX" files of the folder whose NAME is one of the
// run's outputs there: temporaries and earlier files kept aside by runs that
// died. Nothing else is touched.
void remove_leftovers(const CommitFolder &folder);

} // namespace ssi::detail
