// One writer per dataset: a run locks the folders it writes its staged
// outputs in, from before its first temporary until after its last commit,
// so that two runs on the same files never mix them. The lock is a flock on
// a small hidden file beside the outputs (".STEM.lock", readable and
// writable by its owner and the folder's group, so that colleagues sharing
// a folder wait for each other), which the kernel releases when its holder
// dies; a later run waits for an earlier one, with one line on standard
// error. Under the lock, a run first puts right what a run killed in the
// middle of its commit left (commit_record.h), then removes the temporaries
// and kept-aside files that dead runs left under its own output names.
//
// The lock is never given up quietly: only a file system without locks
// lets the run go on without one (with a line that says so), and a folder
// that takes no new file at all, whose files are then written in place.
// Anything else at the lock's name (a link, another user's file in a
// folder with the sticky bit, a file the run cannot open) refuses the run.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ssi {

// The outputs of a run in one folder: "d/g" names the folder d and the stem
// g, and is_output says which endings after "g." are the run's outputs
// there ("in", "01.cext", ...); without it, the file d/g itself is the
// output. The files of the folders of the set reach their names together
// (the first folder keeps the commit record); the others' are put in place
// after the set, each on its own.
struct DatasetFolder {
  std::string base;
  bool (*is_output)(std::string_view ending) = nullptr;
  bool in_set = true;
  // False for an output that only some runs write (the soil file's copy):
  // its name is checked when it is opened, not refused in advance for a
  // run that will not write it.
  bool always_written = true;
};

// Locks every folder in a fixed order (whatever order the runs give them
// in) and puts right, or refuses, what a killed run left in them.
void lock_dataset(const std::vector<DatasetFolder> &folders);

// Whether `path` names one of the files that `files` describes, by its name
// (numbered ones included) or as another name of one of them.
bool names_one_of(const std::string &path, const DatasetFolder &files);
// The same for the outputs of the set's folders given to lock_dataset.
bool names_an_output(const std::string &path);

// Refuses the run where writing `name` would follow a link, or write a file,
// that the run may not (link_rule.h): for a file written outside the
// dataset's folders (fort.7), checked before anything is written.
void refuse_if_not_writable(const std::string &name);

// Releases the locks; after the pending files are discarded.
void release_dataset();

// "NN" followed by one of the endings, NN two digits.
bool is_numbered(std::string_view ending, std::initializer_list<std::string_view> endings);

} // namespace ssi
