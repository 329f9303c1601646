// One writer per dataset: a run locks the folders it writes its staged
// outputs in, from before its first temporary until after its last commit,
// so that two runs on the same files never mix them. The lock is a flock on
// a small hidden file beside the outputs (".NAME.lock"), which the kernel
// releases when its holder dies; a later run waits for an earlier one, with
// one line on standard error. Under the lock, a run first undoes the
// journal a run killed while putting its files in place left behind
// (".NAME.journal", beside the first folder's lock), then removes the
// temporaries that dead runs left under its own output names.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ssi {

// The outputs of a run in one folder: "d/g" names the folder d and the
// name g, and is_output says which endings after "g." are the run's
// outputs there ("in", "01.cext", ...).
struct DatasetFolder {
  std::string base;
  bool (*is_output)(std::string_view ending);
};

// Locks every folder in a fixed order (whatever order the runs give them
// in), and sets the journal of the commits beside the first one's lock. A
// folder whose file system has no locks is written without one, with one
// line on standard error. A journal that cannot be undone ends the run.
void lock_dataset(const std::vector<DatasetFolder> &folders);

// Ends the commits' journal and releases the locks; after the pending files
// are discarded.
void release_dataset();

// "NN" followed by one of the endings, NN two digits.
bool is_numbered(std::string_view ending, std::initializer_list<std::string_view> endings);

} // namespace ssi
