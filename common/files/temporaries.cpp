#include "temporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <set>

#include "base/notice.h"
#include "link_rule.h"
#include "paths.h"

namespace ssi::detail {
namespace {

// This run's temporaries and its lock files,
// under the lock that the interruptions take. Never destroyed: an
// interruption may come while the process ends.
struct Registry {
  std::mutex lock;
  std::set<std::string> temporaries;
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

// The folders on which a temporary cannot be created because they take no
// new file; other failures (full, out of inodes or descriptors) are not the
// folder's nature and stop the run.
bool takes_no_new_file(int error_number) {
  return error_number == EACCES || error_number == EPERM || error_number == EROFS;
}

} // namespace

std::mutex &staging_lock() { return registry().lock; }

void forget_temporary(const std::string &path) { registry().temporaries.erase(path); }

std::string random_hidden_name(const std::string &target) {
  std::string name = hidden_beside(target, ".");
  for (int k = 0; k < 6; ++k) {
    name += random_letter();
  }
  return name;
}

void remove_file(const std::string &path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    tell({.file = path, .what = {}, .system_error = errno});
  }
}

std::optional<int> create_temporary(PendingFile &file) {
  const std::lock_guard hold(registry().lock);
  file.followed = follow_for_writing(file.name);
  const WritingName &followed = file.followed;
  if (followed.refused_file) {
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

void remove_temporary(const PendingFile &file) {
  const std::lock_guard hold(registry().lock);
  remove_file(file.temporary);
  registry().temporaries.erase(file.temporary);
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
