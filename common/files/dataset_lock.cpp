#include "dataset_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/notice.h"
#include "base/stop.h"
#include "commit_record.h"
#include "leftovers.h"
#include "link_rule.h"
#include "paths.h"
#include "temporaries.h"

namespace ssi {
namespace {

struct HeldLock {
  std::string path;
  int fd = -1;
};

// The locks of the run, released at its end.
std::vector<HeldLock> &held_locks() {
  static std::vector<HeldLock> locks;
  return locks;
}

using detail::real_folder_of;

// The folders of the last lock_dataset, for names_an_output.
std::vector<DatasetFolder> &dataset_folders() {
  static std::vector<DatasetFolder> folders;
  return folders;
}

// The lock file's name through the folder's real path: the same folder
// reached by two names is one lock, and every run takes the locks in the
// same order.
std::string real_lock_path(const std::string &base) {
  const std::string folder = real_folder_of(base);
  return folder.empty()
             ? std::string()
             : (folder == "/" ? folder : folder + "/") + "." + detail::base_of(base) + ".lock";
}

[[noreturn]] void refuse(const std::string &file, std::string what, int error_number = 0) {
  throw Stop{.status = exit_refused, .notice = Notice{file, std::move(what), error_number, {}}};
}

// The lock file's mode: its owner and the folder's group may open it, so
// that colleagues sharing a folder wait for each other; others may not, so
// that nobody else can hold it.
constexpr mode_t lock_mode = 0660;

// Opens the lock file, made afresh or found; -1 where the folder takes no
// new file (or is not there) and nothing is at the name: no temporary can be
// made there either, and the run writes those files in place.
int open_lock_file(const std::string &path, const std::string &given) {
  for (;;) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, lock_mode);
    if (fd >= 0) {
      [[maybe_unused]] const int mode_set = ::fchmod(fd, lock_mode);
      return fd;
    }
    const int create_error = errno;
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
      if (errno == ENOENT && create_error == EEXIST) {
        continue; // removed meanwhile by the run that held it
      }
      if (create_error == EACCES || create_error == EPERM || create_error == EROFS ||
          create_error == ENOENT || create_error == ENOTDIR) {
        return -1;
      }
      refuse(given, "verrou impossible", create_error);
    }
    if (named.st_nlink == 0) {
      continue; // removed by the run that held it while this one looked
    }
    unsigned folder_owner = 0;
    const bool sticky = detail::is_sticky(detail::folder_of(path), folder_owner);
    if (S_ISLNK(named.st_mode)) {
      refuse(given, "lien de " + detail::user_called(named.st_uid) +
                        " a la place du verrou : execution refusee");
    }
    if (!S_ISREG(named.st_mode) || named.st_nlink != 1 || (sticky && named.st_uid != ::geteuid())) {
      refuse(given, "verrou de " + detail::user_called(named.st_uid) +
                        (sticky ? " dans un dossier partage (sticky)" : "") +
                        " : execution refusee");
    }
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) {
        continue;
      }
      refuse(given, "verrou de " + detail::user_called(named.st_uid) + " inutilisable", errno);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino) {
      return fd;
    }
    ::close(fd);
  }
}

bool same_file(int fd, const std::string &path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// A file system without locks answers so; a run then goes on without one.
bool has_no_locks(int error_number) {
  return error_number == ENOLCK || error_number == EOPNOTSUPP || error_number == ENOTSUP ||
         error_number == EINVAL;
}

// Locks one lock file; false, with nothing held, where the folder cannot
// have one. A lock file that the holder removed while this run waited is
// not the lock any more: the run takes the new one.
bool take_lock(const std::string &path, const std::string &given, bool &waited) {
  // Held already by this process: a second descriptor would wait for the first.
  for (const HeldLock &lock : held_locks()) {
    if (lock.path == path) {
      return true;
    }
  }
  for (;;) {
    const int fd = open_lock_file(path, given);
    if (fd < 0) {
      return false;
    }
    int locked = ::flock(fd, LOCK_EX | LOCK_NB);
    if (locked != 0 && errno == EWOULDBLOCK) {
      if (!waited) {
        tell({.file = given, .what = "une autre execution ecrit ces fichiers, attente de sa fin"});
        waited = true;
      }
      do {
        locked = ::flock(fd, LOCK_EX);
      } while (locked != 0 && errno == EINTR);
    }
    if (locked != 0) {
      const int error_number = errno;
      struct stat held {};
      const bool ours =
          same_file(fd, path) && ::fstat(fd, &held) == 0 && held.st_uid == ::geteuid();
      ::close(fd);
      if (!has_no_locks(error_number)) {
        refuse(given, "verrou impossible", error_number);
      }
      tell({.file = given,
            .what = "verrou impossible sur ce systeme de fichiers, ecrit sans verrou",
            .system_error = error_number});
      if (ours) {
        ::unlink(path.c_str());
      }
      return false;
    }
    if (same_file(fd, path)) {
      held_locks().push_back({path, fd});
      detail::note_lock_file(path);
      return true;
    }
    ::close(fd);
  }
}

// The folders of the dataset that the run locked, one entry a folder and
// stem: two bases that name one folder and one stem are one entry.
std::vector<detail::CommitFolder> folders_locked(const std::vector<DatasetFolder> &folders,
                                                 const std::vector<std::string> &locked,
                                                 bool in_set) {
  std::vector<detail::CommitFolder> commit_folders;
  for (const DatasetFolder &folder : folders) {
    if (folder.in_set != in_set ||
        std::find(locked.begin(), locked.end(), real_lock_path(folder.base)) == locked.end()) {
      continue;
    }
    const std::string real = real_folder_of(folder.base);
    const std::string stem = detail::base_of(folder.base);
    const detail::OutputNames names{.stem = stem, .is_output = folder.is_output};
    auto same = std::find_if(commit_folders.begin(), commit_folders.end(),
                             [&](const detail::CommitFolder &known) {
                               return known.real_folder == real && known.stem == stem;
                             });
    if (same != commit_folders.end()) {
      same->outputs.push_back(names);
      continue;
    }
    commit_folders.push_back({.folder = detail::folder_of(folder.base),
                              .real_folder = real,
                              .stem = stem,
                              .outputs = {names}});
  }
  return commit_folders;
}

// The outputs of a folder that are there already, followed as their writing
// will follow them.
void refuse_unwritable_outputs(const DatasetFolder &folder) {
  const std::string place = detail::folder_of(folder.base);
  const detail::OutputNames names{.stem = detail::base_of(folder.base),
                                  .is_output = folder.is_output};
  if (folder.is_output == nullptr) {
    refuse_if_not_writable(folder.base);
    return;
  }
  DIR *listing = ::opendir(detail::folder_for_calls(place).c_str());
  if (listing == nullptr) {
    return;
  }
  std::vector<std::string> present;
  while (const dirent *entry = ::readdir(listing)) {
    if (names.holds(entry->d_name)) {
      present.push_back(place + entry->d_name);
    }
  }
  ::closedir(listing);
  std::sort(present.begin(), present.end());
  for (const std::string &name : present) {
    refuse_if_not_writable(name);
  }
}

} // namespace

bool is_numbered(std::string_view ending, std::initializer_list<std::string_view> endings) {
  if (ending.size() < 3 || !std::isdigit(static_cast<unsigned char>(ending[0])) ||
      !std::isdigit(static_cast<unsigned char>(ending[1])) || ending[2] != '.') {
    return false;
  }
  return std::find(endings.begin(), endings.end(), ending.substr(3)) != endings.end();
}

void lock_dataset(const std::vector<DatasetFolder> &folders) {
  dataset_folders() = folders;
  struct Lock {
    std::string path;
    std::string given; // as the run names it, for the messages
  };
  std::vector<Lock> locks;
  for (const DatasetFolder &folder : folders) {
    const std::string path = real_lock_path(folder.base);
    if (!path.empty()) {
      locks.push_back({path, detail::hidden_beside(folder.base, ".lock")});
    }
  }
  std::sort(locks.begin(), locks.end(),
            [](const Lock &a, const Lock &b) { return a.path < b.path; });
  locks.erase(std::unique(locks.begin(), locks.end(),
                          [](const Lock &a, const Lock &b) { return a.path == b.path; }),
              locks.end());
  bool waited = false;
  std::vector<std::string> locked;
  for (const Lock &lock : locks) {
    if (take_lock(lock.path, lock.given, waited)) {
      locked.push_back(lock.path);
    }
  }
  // Without the lock of the set's first folder, another run's notes may be
  // of a commit under way: none is read or written.
  std::vector<detail::CommitFolder> set_folders = folders_locked(folders, locked, true);
  if (set_folders.empty() || folders.empty() ||
      set_folders.front().real_folder != real_folder_of(folders.front().base)) {
    set_folders.clear();
  }
  const detail::Recovery recovery = detail::recover_commit(set_folders);
  if (!recovery.refused_file.empty()) {
    refuse(recovery.refused_file, recovery.refusal, recovery.system_error);
  }
  for (const detail::CommitFolder &folder : set_folders) {
    remove_leftovers(folder);
  }
  for (const detail::CommitFolder &folder : folders_locked(folders, locked, false)) {
    remove_leftovers(folder);
  }
  detail::set_commit_folders(std::move(set_folders));
  // Before anything is written: a link or a file at an output's name that
  // the run may not follow or write refuses the run now, not half-way.
  for (const DatasetFolder &folder : folders) {
    if (folder.always_written) {
      refuse_unwritable_outputs(folder);
    }
  }
}

void refuse_if_not_writable(const std::string &name) {
  detail::refuse_if_refused(detail::follow_for_writing(name), name);
}

bool names_one_of(const std::string &path, const DatasetFolder &files) {
  const detail::OutputNames names{.stem = detail::base_of(files.base),
                                  .is_output = files.is_output};
  const std::string place = detail::folder_of(files.base);
  const std::string real = real_folder_of(path);
  if (!real.empty() && real == real_folder_of(files.base) && names.holds(detail::base_of(path))) {
    return true;
  }
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) {
    return false;
  }
  DIR *listing = ::opendir(detail::folder_for_calls(place).c_str());
  if (listing == nullptr) {
    return false;
  }
  bool same = false;
  while (const dirent *entry = ::readdir(listing)) {
    struct stat status {};
    if (names.holds(entry->d_name) && ::stat((place + entry->d_name).c_str(), &status) == 0 &&
        status.st_dev == named.st_dev && status.st_ino == named.st_ino) {
      same = true;
      break;
    }
  }
  ::closedir(listing);
  return same;
}

bool names_an_output(const std::string &path) {
  for (const DatasetFolder &folder : dataset_folders()) {
    if (folder.in_set && names_one_of(path, folder)) {
      return true;
    }
  }
  return false;
}

void release_dataset() {
  dataset_folders().clear();
  detail::set_commit_folders({});
  std::vector<HeldLock> &locks = held_locks();
  // Removed while held: a run waiting on it sees that it is gone and takes
  // a new one, so the folder keeps no lock file after the run. An
  // interruption meanwhile still knows them all, and removes what is left.
  for (auto lock = locks.rbegin(); lock != locks.rend(); ++lock) {
    if (::unlink(lock->path.c_str()) != 0 && errno != ENOENT) {
      tell({.file = lock->path, .what = {}, .system_error = errno});
    }
  }
  detail::forget_lock_files();
  for (const HeldLock &lock : locks) {
    ::close(lock.fd);
  }
  locks.clear();
}

} // namespace ssi
