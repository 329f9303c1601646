#include "pending_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "commit_record.h"
#include "link_rule.h"
#include "notice.h"
#include "paths.h"

namespace ssi::detail {

int (*rename_file)(const char *from, const char *to) = &::rename;

namespace {

// This run's temporaries, the folders of its commits and its lock files,
// under the lock that the interruptions take. Never destroyed: an
// interruption may come while the process ends.
struct Registry {
  std::mutex lock;
  std::set<std::string> temporaries;
  std::vector<CommitFolder> folders;
  std::vector<std::string> lock_files;
};

Registry &registry() {
  static Registry *const files = new Registry;
  return *files;
}

char random_letter() {
  static constexpr char letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof(letters) - 2);
  return letters[pick(generator)];
}

std::string random_hidden_name(const std::string &target) {
  std::string name = hidden_beside(target, ".");
  for (int k = 0; k < 6; ++k) {
    name += random_letter();
  }
  return name;
}

// Removes a file of ours; a file already gone is no failure.
void remove_file(const std::string &path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    tell({.file = path, .what = {}, .system_error = errno});
  }
}

bool name_taken(const std::string &path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

bool is_regular_file(const std::string &path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The folders on which a temporary cannot be created because they take no
// new file; other failures (full, out of inodes or descriptors) are not the
// folder's nature and stop the run.
bool takes_no_new_file(int error_number) {
  return error_number == EACCES || error_number == EPERM || error_number == EROFS;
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

std::optional<int> create_temporary(PendingFile &file) {
  const std::lock_guard hold(registry().lock);
  const WritingName followed = follow_for_writing(file.name);
  if (followed.refused_file) {
    file.refused_file = *followed.refused_file;
    file.refusal = followed.refusal;
    return std::nullopt;
  }
  if (followed.path.empty()) {
    return std::nullopt; // links that loop: the open says so
  }
  const std::string &target = followed.path;
  struct stat status {};
  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (exists ? !S_ISREG(status.st_mode) : errno != ENOENT) {
    return std::nullopt;
  }
  // A file that may not be written is not replaced either: opening it
  // directly refuses it.
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    return std::nullopt;
  }
  // A name taken by another file, whatever it is, is never opened.
  constexpr int attempts = 100;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::string temporary = random_hidden_name(target);
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
      continue;
    }
    if (fd < 0) {
      if (!takes_no_new_file(errno)) {
        file.creation_error = errno;
      } else if (exists) {
        // Only an existing file can then be written directly; a new one
        // fails to be created as its temporary did, and says so.
        file.no_temporary_reason = errno;
      }
      return std::nullopt;
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    if (exists) {
      [[maybe_unused]] const int kept = ::fchmod(fd, status.st_mode & 07777);
    }
    file.target = target;
    file.temporary = std::move(temporary);
    file.real_folder = real_folder_of(target);
    registry().temporaries.insert(file.temporary);
    return fd;
  }
  file.no_temporary_reason = exists ? EEXIST : 0;
  return std::nullopt;
}

bool put_in_place(const PendingFile &file) {
  struct stat status {};
  if (!file.written && ::stat(file.target.c_str(), &status) == 0) {
    remove_temporary(file);
    return true;
  }
  const std::lock_guard hold(registry().lock);
  if (rename_file(file.temporary.c_str(), file.target.c_str()) != 0) {
    return false;
  }
  registry().temporaries.erase(file.temporary);
  return true;
}

void remove_temporary(const PendingFile &file) {
  const std::lock_guard hold(registry().lock);
  remove_file(file.temporary);
  registry().temporaries.erase(file.temporary);
}

void set_commit_folders(std::vector<CommitFolder> folders) {
  const std::lock_guard hold(registry().lock);
  registry().folders = std::move(folders);
}

namespace {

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

void remove_temporaries(const std::vector<Placing> &set) {
  for (const Placing &file : set) {
    remove_file(file.temporary);
    registry().temporaries.erase(file.temporary);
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
    registry().temporaries.erase(file.temporary);
    return PlacingFailure{file.index_in_files, file.target, error};
  }
  registry().temporaries.erase(file.temporary);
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
    registry().temporaries.erase(file.temporary);
  }
  remove_notes();
  return std::nullopt;
}

} // namespace

std::optional<PlacingFailure> put_set_in_place(const std::vector<const PendingFile *> &files) {
  Registry &files_registry = registry();
  const std::lock_guard hold(files_registry.lock);
  const std::vector<CommitFolder> &folders = files_registry.folders;
  std::vector<Placing> set;
  std::vector<Placing> apart;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const PendingFile &file = *files[k];
    // A file never written replaces nothing.
    struct stat status {};
    if (!file.written && ::stat(file.target.c_str(), &status) == 0) {
      remove_file(file.temporary);
      files_registry.temporaries.erase(file.temporary);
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

namespace {

// The files of a note, as the run names them in the note's folder.
std::vector<Placing> placings_of(const CommitNote &note, const CommitFolder &folder) {
  std::vector<Placing> set;
  for (const CommittedFile &file : note.files) {
    set.push_back({.target = folder.folder + file.target,
                   .temporary = folder.folder + file.temporary,
                   .earlier = file.earlier.empty() ? std::string() : folder.folder + file.earlier,
                   .index_in_files = 0,
                   .folder = -1});
  }
  return set;
}

// A note names the folder's outputs and their hidden copies only, and its
// kept-aside files are files, not links (they may be a colleague's).
std::optional<std::string> foreign_name(const CommitNote &note, const CommitFolder &folder) {
  for (const CommittedFile &file : note.files) {
    if (!is_base_name(file.target) || !folder.holds(file.target) ||
        !is_hidden_copy_of(file.temporary, file.target) ||
        (!file.earlier.empty() && !is_hidden_copy_of(file.earlier, file.target))) {
      return "nomme des fichiers qui ne sont pas des sorties de l'execution : elle n'est ni "
             "suivie ni supprimee";
    }
    struct stat status {};
    for (const std::string *name : {&file.temporary, &file.earlier}) {
      if (!name->empty() && ::lstat((folder.folder + *name).c_str(), &status) == 0 &&
          !S_ISREG(status.st_mode)) {
        return "nomme " + folder.folder + *name +
               ", qui n'est pas un fichier : elle n'est ni suivie ni supprimee";
      }
    }
  }
  return std::nullopt;
}

std::string folder_list(const std::vector<CommitFolder> &folders) {
  std::string list;
  for (const CommitFolder &folder : folders) {
    list += list.empty() ? "" : ", ";
    list += folder.folder.empty() ? std::string("./") : folder.folder;
  }
  return list;
}

} // namespace

Recovery recover_commit(const std::vector<CommitFolder> &folders) {
  const std::lock_guard hold(registry().lock);
  if (folders.empty()) {
    return {};
  }
  std::vector<FoundNote> found;
  for (const CommitFolder &folder : folders) {
    const std::string path = folder.note_path();
    FoundNote note = read_commit_note(path);
    if (note.state == FoundNote::State::refused) {
      return {path, note.refusal, note.system_error};
    }
    if (note.state == FoundNote::State::whole) {
      const bool in_first = &folder == &folders.front();
      if (note.note.is_record != in_first) {
        return {path,
                in_first ? "est une marque de mise en place, la ou son enregistrement est attendu"
                         : "est un enregistrement de mise en place, la ou une marque est attendue",
                0};
      }
      if (const std::optional<std::string> why = foreign_name(note.note, folder)) {
        return {path, *why, 0};
      }
    }
    found.push_back(std::move(note));
  }
  const FoundNote &record = found.front();
  if (record.state == FoundNote::State::whole) {
    // The set of a run killed before its commit point: undone everywhere,
    // where every marker carries the record's stamp.
    for (std::size_t k = 1; k < folders.size(); ++k) {
      if (found[k].state != FoundNote::State::whole || found[k].note.stamp != record.note.stamp) {
        return {folders.front().note_path(),
                "mise en place interrompue dont la marque manque dans " + folders[k].folder +
                    " (dossiers " + folder_list(folders) +
                    ") : les dossiers ne sont pas ceux de l'execution interrompue, rien n'est "
                    "touche",
                0};
      }
    }
    for (std::size_t k = 0; k < folders.size(); ++k) {
      const std::vector<Placing> set = placings_of(found[k].note, folders[k]);
      if (const std::optional<PlacingFailure> failure = undo(set, set.size())) {
        return {failure->file, "fichiers d'une execution interrompue non remis en etat",
                failure->error_number};
      }
      for (const Placing &file : set) {
        if (is_regular_file(file.temporary)) {
          remove_file(file.temporary);
        }
      }
    }
    for (const CommitFolder &folder : folders) {
      remove_file(folder.note_path());
    }
    return {};
  }
  if (record.state == FoundNote::State::cut_short) {
    // Killed while writing it: no rename had begun.
    remove_file(folders.front().note_path());
  }
  // Markers without their record: a run killed before writing its record
  // (no file renamed) or after its commit point (every file renamed). A
  // marker's folder in neither state was copied or moved from the middle
  // of a commit, and is refused.
  for (std::size_t k = 1; k < folders.size(); ++k) {
    if (found[k].state == FoundNote::State::cut_short) {
      remove_file(folders[k].note_path());
      continue;
    }
    if (found[k].state != FoundNote::State::whole) {
      continue;
    }
    const std::vector<Placing> set = placings_of(found[k].note, folders[k]);
    std::size_t renamed = 0;
    for (const Placing &file : set) {
      renamed += name_taken(file.temporary) ? 0 : 1;
    }
    if (renamed != 0 && renamed != set.size()) {
      return {folders[k].note_path(),
              "mise en place interrompue a moitie, sans son enregistrement dans " +
                  (folders.front().folder.empty() ? std::string("./") : folders.front().folder) +
                  " : rien n'est touche",
              0};
    }
    for (const Placing &file : set) {
      for (const std::string *name : {&file.temporary, &file.earlier}) {
        if (!name->empty() && is_regular_file(*name)) {
          remove_file(*name);
        }
      }
    }
    remove_file(folders[k].note_path());
  }
  return {};
}

void note_lock_file(const std::string &path) {
  const std::lock_guard hold(registry().lock);
  registry().lock_files.push_back(path);
}

void forget_lock_files() {
  const std::lock_guard hold(registry().lock);
  registry().lock_files.clear();
}

std::vector<std::pair<std::string, int>> remove_every_temporary_and_hold() {
  Registry &files_registry = registry();
  files_registry.lock.lock();
  std::vector<std::pair<std::string, int>> failures;
  for (const std::string &temporary : files_registry.temporaries) {
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
      failures.emplace_back(temporary, errno);
    }
  }
  files_registry.temporaries.clear();
  // Held until the process ends: a run waiting on one sees it gone.
  for (const std::string &lock_file : files_registry.lock_files) {
    if (::unlink(lock_file.c_str()) != 0 && errno != ENOENT) {
      failures.emplace_back(lock_file, errno);
    }
  }
  return failures;
}

} // namespace ssi::detail
