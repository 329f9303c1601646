#include "commit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "base/notice.h"
#include "commit_record.h"
#include "paths.h"

namespace ssi::detail {

int (*rename_file)(const char *from, const char *to) = &::rename;

namespace {

// The folders of the dataset that the run locked, under the staging lock.
std::vector<CommitFolder> &commit_folders() {
  static std::vector<CommitFolder> *const folders = new std::vector<CommitFolder>;
  return *folders;
}

void remove_temporaries(const std::vector<Placing> &set) {
  for (const Placing &file : set) {
    remove_file(file.temporary);
    forget_temporary(file.temporary);
  }
}

// The set's files of one folder, by base names, for its note.
CommitNote note_of(const std::vector<Placing> &set, int folder, bool is_record,
                   const std::string &stamp) {
  CommitNote note{.is_record = is_record, .stamp = stamp, .files = {}};
  for (const Placing &file : set) {
    if (file.folder == folder) {
      note.files.push_back({base_of(file.target), base_of(file.temporary),
                            file.earlier.empty() ? std::string() : base_of(file.earlier)});
    }
  }
  return note;
}

// One file put in place by its rename alone.
std::optional<PlacingFailure> put_alone_in_place(const Placing &file) {
  if (rename_file(file.temporary.c_str(), file.target.c_str()) != 0) {
    const int error = errno;
    remove_file(file.temporary);
    forget_temporary(file.temporary);
    return PlacingFailure{file.index_in_files, file.target, error};
  }
  forget_temporary(file.temporary);
  return std::nullopt;
}

// The set's renames, with the notes that let the next run undo them.
std::optional<PlacingFailure> put_files_in_place(const std::vector<Placing> &set,
                                                 const std::vector<CommitFolder> &folders,
                                                 std::size_t file_count) {
  // The notes: the markers first, the record last, so that a record found
  // always has its markers.
  std::vector<std::string> notes;
  const auto remove_notes = [&] {
    for (auto note = notes.rbegin(); note != notes.rend(); ++note) {
      remove_file(*note);
    }
  };
  if (!folders.empty()) {
    const std::string stamp = new_commit_stamp();
    for (std::size_t k = folders.size(); k-- > 0;) {
      const std::string path = folders[k].note_path();
      int error_number = 0;
      if (!write_commit_note(path, note_of(set, static_cast<int>(k), k == 0, stamp),
                             error_number)) {
        remove_notes();
        remove_temporaries(set);
        return PlacingFailure{file_count, path, error_number};
      }
      notes.push_back(path);
    }
  }
  for (std::size_t k = 0; k < set.size(); ++k) {
    const Placing &file = set[k];
    std::optional<PlacingFailure> failure;
    // Files touched, to be undone on a failure.
    std::size_t touched = k + 1;
    // The earlier file is kept aside as a second link; where the file system
    // has no links, it is moved aside, which the notes cover too. A name
    // taken meanwhile is someone else's file, never moved onto the target.
    if (!file.earlier.empty() && ::link(file.target.c_str(), file.earlier.c_str()) != 0 &&
        (errno == EEXIST || ::rename(file.target.c_str(), file.earlier.c_str()) != 0)) {
      failure = PlacingFailure{file.index_in_files, file.target, errno};
      touched = k;
    } else if (rename_file(file.temporary.c_str(), file.target.c_str()) != 0) {
      failure = PlacingFailure{file.index_in_files, file.target, errno};
    }
    if (!failure) {
      continue;
    }
    const std::optional<PlacingFailure> undoing = undo(set, touched);
    remove_temporaries(set);
    if (undoing) {
      // The notes stay: the next run on the dataset takes the undoing up.
      tell({.file = undoing->file, .what = {}, .system_error = undoing->error_number});
    } else {
      remove_notes();
    }
    return failure;
  }
  // The set is in place once the record goes; then the earlier files and
  // the markers.
  if (!notes.empty()) {
    remove_file(notes.back());
    notes.pop_back();
  }
  for (const Placing &file : set) {
    if (!file.earlier.empty()) {
      remove_file(file.earlier);
    }
    forget_temporary(file.temporary);
  }
  remove_notes();
  return std::nullopt;
}

} // namespace

bool OutputNames::holds(std::string_view name) const {
  if (is_output == nullptr) {
    return name == stem;
  }
  return name.size() > stem.size() + 1 && name.starts_with(stem) && name[stem.size()] == '.' &&
         is_output(name.substr(stem.size() + 1));
}

bool CommitFolder::holds(std::string_view name) const {
  for (const OutputNames &names : outputs) {
    if (names.holds(name)) {
      return true;
    }
  }
  return false;
}

void set_commit_folders(std::vector<CommitFolder> folders) {
  const std::lock_guard hold(staging_lock());
  commit_folders() = std::move(folders);
}

std::optional<PlacingFailure> undo(const std::vector<Placing> &set, std::size_t count) {
  for (std::size_t k = count; k-- > 0;) {
    const Placing &file = set[k];
    if (!file.earlier.empty()) {
      // Not kept aside yet: the target is still the earlier file. A rename
      // between two links of one file changes nothing, hence the removal.
      if (name_taken(file.earlier)) {
        if (::rename(file.earlier.c_str(), file.target.c_str()) != 0) {
          return PlacingFailure{k, file.target, errno};
        }
        ::unlink(file.earlier.c_str());
      }
    } else if (!name_taken(file.temporary) && is_regular_file(file.target)) {
      // A new file whose temporary has been renamed onto it.
      if (::unlink(file.target.c_str()) != 0 && errno != ENOENT) {
        return PlacingFailure{k, file.target, errno};
      }
    }
  }
  return std::nullopt;
}

std::optional<PlacingFailure> put_set_in_place(const std::vector<const PendingFile *> &files) {
  const std::lock_guard hold(staging_lock());
  const std::vector<CommitFolder> &folders = commit_folders();
  std::vector<Placing> set;
  std::vector<Placing> apart;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const PendingFile &file = *files[k];
    // A file never written replaces nothing.
    struct stat status {};
    if (!file.written && ::stat(file.target.c_str(), &status) == 0) {
      remove_file(file.temporary);
      forget_temporary(file.temporary);
      continue;
    }
    Placing placing{.target = file.target,
                    .temporary = file.temporary,
                    .earlier = {},
                    .index_in_files = k,
                    .folder = -1};
    const std::string name = base_of(file.target);
    for (std::size_t f = 0; f < folders.size(); ++f) {
      if (!file.real_folder.empty() && folders[f].real_folder == file.real_folder &&
          folders[f].holds(name)) {
        placing.folder = static_cast<int>(f);
        break;
      }
    }
    // Only a file is kept aside: a folder that took the name meanwhile
    // makes the rename fail, as it would have.
    if (::lstat(file.target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      do {
        placing.earlier = random_hidden_name(file.target);
      } while (name_taken(placing.earlier));
    }
    (placing.folder >= 0 || folders.empty() ? set : apart).push_back(std::move(placing));
  }
  std::optional<PlacingFailure> failure;
  if (set.size() == 1) {
    // One rename puts a single file in place whole or leaves the earlier one
    // as it was: nothing to keep aside, nothing to note.
    failure = put_alone_in_place(set.front());
  } else if (!set.empty()) {
    failure = put_files_in_place(set, folders, files.size());
  }
  if (failure) {
    remove_temporaries(apart);
    return failure;
  }
  for (std::size_t k = 0; k < apart.size(); ++k) {
    if ((failure = put_alone_in_place(apart[k]))) {
      remove_temporaries({apart.begin() + static_cast<std::ptrdiff_t>(k), apart.end()});
      return failure;
    }
  }
  return std::nullopt;
}

} // namespace ssi::detail
