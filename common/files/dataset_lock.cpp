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

#include "notice.h"
#include "pending_files.h"
#include "stop.h"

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

std::string folder_of(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string base_of(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string hidden_beside(const std::string &base, std::string_view ending) {
  return folder_of(base) + "." + base_of(base) + std::string(ending);
}

// The lock file's name through the folder's real path: the same folder
// reached by two names is one lock, and every run takes the locks in the
// same order.
std::string real_lock_path(const std::string &base) {
  const std::string folder = folder_of(base);
  char real[PATH_MAX];
  if (::realpath(folder.empty() ? "." : folder.c_str(), real) == nullptr) {
    return {};
  }
  return std::string(real) + "/." + base_of(base) + ".lock";
}

bool same_file(int fd, const std::string &path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Locks one lock file; false, with nothing held, where the folder cannot
// have one. A lock file that the holder removed while this run waited is
// not the lock any more: the run takes the new one.
bool take_lock(const std::string &path, bool &waited) {
  // Held already by this process: a second descriptor would wait for the first.
  for (const HeldLock &lock : held_locks()) {
    if (lock.path == path) {
      return true;
    }
  }
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      // A folder that cannot take a file cannot take the run's temporaries
      // either: its files are written directly, which says so.
      if (errno != EACCES && errno != EPERM && errno != EROFS && errno != ENOENT &&
          errno != ENOTDIR) {
        tell({.file = path, .what = "verrou impossible, ecrit sans verrou", .system_error = errno});
      }
      return false;
    }
    int locked = ::flock(fd, LOCK_EX | LOCK_NB);
    if (locked != 0 && errno == EWOULDBLOCK) {
      if (!waited) {
        tell({.file = path, .what = "une autre execution ecrit ces fichiers, attente de sa fin"});
        waited = true;
      }
      do {
        locked = ::flock(fd, LOCK_EX);
      } while (locked != 0 && errno == EINTR);
    }
    if (locked != 0) {
      // A network file system without locks.
      const int error_number = errno;
      ::close(fd);
      tell({.file = path,
            .what = "verrou impossible sur ce systeme de fichiers, ecrit sans verrou",
            .system_error = error_number});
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

bool is_random_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Removes the ".NAME.XXXXXX" files of the folder whose NAME is one of the
// run's outputs there: temporaries and earlier files kept aside by runs that
// died. Nothing else is touched.
void remove_leftovers(const DatasetFolder &folder) {
  const std::string place = folder_of(folder.base);
  std::string prefix(1, '.');
  prefix += base_of(folder.base);
  prefix += '.';
  DIR *listing = ::opendir(place.empty() ? "." : place.c_str());
  if (listing == nullptr) {
    return;
  }
  std::vector<std::string> leftovers;
  while (const dirent *entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    constexpr std::size_t tail = 7; // ".XXXXXX"
    if (!name.starts_with(prefix) || name.size() <= prefix.size() + tail ||
        name[name.size() - tail] != '.' ||
        !std::all_of(name.end() - 6, name.end(), is_random_letter)) {
      continue;
    }
    const std::string_view ending = name.substr(prefix.size(), name.size() - tail - prefix.size());
    if (folder.is_output(ending)) {
      leftovers.emplace_back(place + std::string(name));
    }
  }
  ::closedir(listing);
  for (const std::string &leftover : leftovers) {
    struct stat status {};
    if (::lstat(leftover.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
      continue;
    }
    if (::unlink(leftover.c_str()) != 0 && errno != ENOENT) {
      tell({.file = leftover,
            .what = "fichier laisse par une execution interrompue non supprime",
            .system_error = errno});
    }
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
  std::vector<std::string> paths;
  for (const DatasetFolder &folder : folders) {
    const std::string path = real_lock_path(folder.base);
    if (!path.empty()) {
      paths.push_back(path);
    }
  }
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  bool waited = false;
  std::vector<std::string> locked;
  for (const std::string &path : paths) {
    if (take_lock(path, waited)) {
      locked.push_back(path);
    }
  }
  const auto is_locked = [&](const DatasetFolder &folder) {
    const std::string path = real_lock_path(folder.base);
    return !path.empty() && std::find(locked.begin(), locked.end(), path) != locked.end();
  };
  // Without the lock, another run's journal may be one under way: it is
  // neither undone nor written, and nothing is removed.
  if (folders.empty() || !is_locked(folders.front())) {
    return;
  }
  const std::string journal = hidden_beside(folders.front().base, ".journal");
  detail::PlacingFailure failure;
  if (!detail::undo_journal(journal, failure)) {
    throw Stop{.status = exit_refused,
               .notice = Notice{journal, "fichiers d'une execution interrompue non remis en etat",
                                failure.error_number, failure.file}};
  }
  for (const DatasetFolder &folder : folders) {
    if (is_locked(folder)) {
      remove_leftovers(folder);
    }
  }
  detail::set_journal(journal);
}

void release_dataset() {
  detail::set_journal({});
  detail::forget_lock_files();
  std::vector<HeldLock> &locks = held_locks();
  // Removed while held: a run waiting on it sees that it is gone and takes
  // a new one, so the folder keeps no lock file after the run.
  for (auto lock = locks.rbegin(); lock != locks.rend(); ++lock) {
    if (::unlink(lock->path.c_str()) != 0 && errno != ENOENT) {
      tell({.file = lock->path, .what = {}, .system_error = errno});
    }
    ::close(lock->fd);
  }
  locks.clear();
}

} // namespace ssi
