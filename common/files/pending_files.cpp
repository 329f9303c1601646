#include "pending_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "notice.h"

namespace ssi::detail {

int (*rename_file)(const char *from, const char *to) = &::rename;

namespace {

// The temporaries of the process and the journal of its commits, under the
// lock that the interruptions take. Never destroyed: an interruption may
// come while the process ends.
struct Registry {
  std::mutex lock;
  std::set<std::string> temporaries;
  std::string journal;
  std::vector<std::string> lock_files;
};

Registry &registry() {
  static Registry *const files = new Registry;
  return *files;
}

// Links followed by hand, as the system would, up to its own limit; none
// when they loop.
constexpr int link_limit = 40;

std::string folder_of(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a name leads to. A link is kept and the file it leads to is
// replaced, as writing through the link would do; a link that leads
// nowhere yet leads to the file to create.
std::optional<std::string> link_end(std::string path) {
  for (int depth = 0; depth < link_limit; ++depth) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return path;
    }
    std::string link(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
      return std::nullopt;
    }
    link.resize(static_cast<std::size_t>(length));
    path = link.starts_with('/') ? link : folder_of(path) + link;
  }
  return std::nullopt;
}

char random_letter() {
  static constexpr char letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof(letters) - 2);
  return letters[pick(generator)];
}

std::string base_of(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The journal names the files from anywhere: the next run may work elsewhere.
std::string absolute(const std::string &path) {
  if (path.starts_with('/')) {
    return path;
  }
  std::string folder(4096, '\0');
  if (::getcwd(folder.data(), folder.size()) == nullptr) {
    return path;
  }
  folder.resize(folder.find('\0'));
  return folder + "/" + path;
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

} // namespace

std::optional<int> create_temporary(PendingFile &file) {
  const std::lock_guard hold(registry().lock);
  const std::optional<std::string> target = link_end(file.name);
  if (!target) {
    return std::nullopt;
  }
  struct stat status {};
  const bool exists = ::stat(target->c_str(), &status) == 0;
  if (exists ? !S_ISREG(status.st_mode) : errno != ENOENT) {
    return std::nullopt;
  }
  // A file that may not be written is not replaced either: opening it
  // directly refuses it.
  if (exists && ::access(target->c_str(), W_OK) != 0) {
    return std::nullopt;
  }
  const std::size_t slash = target->rfind('/');
  const std::string base = slash == std::string::npos ? *target : target->substr(slash + 1);
  const std::string prefix = folder_of(*target) + "." + base + ".";
  // A name taken by another file, whatever it is, is never opened.
  constexpr int attempts = 100;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::string temporary = prefix;
    for (int k = 0; k < 6; ++k) {
      temporary += random_letter();
    }
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
      continue;
    }
    if (fd < 0) {
      // Only an existing file can then be written directly; a new one
      // fails to be created as its temporary did, and says so.
      file.no_temporary_reason = exists ? errno : 0;
      return std::nullopt;
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    if (exists) {
      [[maybe_unused]] const int kept = ::fchmod(fd, status.st_mode & 07777);
    }
    file.target = *target;
    file.temporary = std::move(temporary);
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

namespace {

// One file of a set: where it goes, the temporary that holds it, and where
// the file it replaces is kept meanwhile (empty when there was none).
struct Placing {
  std::string target;
  std::string temporary;
  std::string earlier;
};

constexpr std::string_view journal_heading = "journal de mise en place 1\n";
constexpr std::string_view journal_end = "fin\n";

// The heading, the count of files, three names ended by a NUL for each, and
// the end mark, by which a journal cut short is known.
std::string journal_text(const std::vector<Placing> &set) {
  std::string text(journal_heading);
  text += std::to_string(set.size());
  text += '\n';
  for (const Placing &file : set) {
    for (const std::string *name : {&file.target, &file.temporary, &file.earlier}) {
      text += *name;
      text += '\0';
    }
  }
  text += journal_end;
  return text;
}

// The set a journal describes; none when it was cut short.
std::optional<std::vector<Placing>> read_journal(std::string_view text) {
  if (!text.starts_with(journal_heading) || !text.ends_with(journal_end)) {
    return std::nullopt;
  }
  text.remove_prefix(journal_heading.size());
  text.remove_suffix(journal_end.size());
  const std::size_t line_end = text.find('\n');
  if (line_end == std::string_view::npos) {
    return std::nullopt;
  }
  std::size_t count = 0;
  for (const char digit : text.substr(0, line_end)) {
    if (digit < '0' || digit > '9') {
      return std::nullopt;
    }
    count = count * 10 + static_cast<std::size_t>(digit - '0');
  }
  text.remove_prefix(line_end + 1);
  std::vector<Placing> set;
  const auto next_name = [&](std::string &name) {
    const std::size_t end = text.find('\0');
    if (end == std::string_view::npos) {
      return false;
    }
    name = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
  };
  while (!text.empty()) {
    Placing &file = set.emplace_back();
    if (!next_name(file.target) || !next_name(file.temporary) || !next_name(file.earlier) ||
        file.target.empty() || file.temporary.empty()) {
      return std::nullopt;
    }
  }
  if (set.size() != count) {
    return std::nullopt;
  }
  return set;
}

// Written whole and on disk before the first rename, so that a run killed
// after it leaves a journal that says everything.
bool write_journal(const std::string &path, const std::string &text, int &error_number) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error_number = errno;
    return false;
  }
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t done = ::write(fd, rest.data(), rest.size());
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done <= 0) {
      error_number = done < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(path.c_str());
      return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(done));
  }
  if (::fsync(fd) != 0 && errno != EINVAL) {
    error_number = errno;
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  }
  ::close(fd);
  // The journal's name too, where the folder can say so.
  const std::string folder = folder_of(path);
  const int folder_fd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return true;
}

// A free name like a temporary's beside the target, for the file it replaces.
std::string earlier_name(const std::string &target) {
  const std::string prefix = folder_of(target) + "." + base_of(target) + ".";
  for (;;) {
    std::string name = prefix;
    for (int k = 0; k < 6; ++k) {
      name += random_letter();
    }
    if (!name_taken(name)) {
      return name;
    }
  }
}

// Gives the first `count` files of the set their earlier contents back,
// from the last to the first. Each step can be taken again: a run
// killed while undoing leaves the journal for the next one.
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
    } else if (!name_taken(file.temporary)) {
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

} // namespace

std::optional<PlacingFailure> put_set_in_place(const std::vector<const PendingFile *> &files) {
  Registry &files_registry = registry();
  const std::lock_guard hold(files_registry.lock);
  std::vector<Placing> set;
  std::vector<std::size_t> index_in_files;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const PendingFile &file = *files[k];
    // A file never written replaces nothing.
    struct stat status {};
    if (!file.written && ::stat(file.target.c_str(), &status) == 0) {
      remove_file(file.temporary);
      files_registry.temporaries.erase(file.temporary);
      continue;
    }
    Placing &placing = set.emplace_back();
    placing.target = absolute(file.target);
    placing.temporary = absolute(file.temporary);
    // Only a file is kept aside: a folder that took the name meanwhile
    // makes the rename fail, as it would have.
    if (::lstat(file.target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      placing.earlier = earlier_name(placing.target);
    }
    index_in_files.push_back(k);
  }
  if (set.empty()) {
    return std::nullopt;
  }
  if (set.size() == 1) {
    // One rename puts a single file in place whole or leaves the earlier one
    // as it was: nothing to keep aside, nothing to journal.
    const Placing &file = set.front();
    if (rename_file(file.temporary.c_str(), file.target.c_str()) != 0) {
      const int error = errno;
      remove_temporaries(set);
      return PlacingFailure{index_in_files.front(), file.target, error};
    }
    files_registry.temporaries.erase(file.temporary);
    return std::nullopt;
  }
  const std::string journal = files_registry.journal;
  int error_number = 0;
  if (!journal.empty() && !write_journal(journal, journal_text(set), error_number)) {
    remove_temporaries(set);
    return PlacingFailure{files.size(), journal, error_number};
  }
  for (std::size_t k = 0; k < set.size(); ++k) {
    const Placing &file = set[k];
    std::optional<PlacingFailure> failure;
    // Files touched, to be undone on a failure.
    std::size_t touched = k + 1;
    // The earlier file is kept aside as a second link; where the file system
    // has no links, it is moved aside, which the journal covers too. A name
    // taken meanwhile is someone else's file, never moved onto the target.
    if (!file.earlier.empty() && ::link(file.target.c_str(), file.earlier.c_str()) != 0 &&
        (errno == EEXIST || ::rename(file.target.c_str(), file.earlier.c_str()) != 0)) {
      failure = PlacingFailure{index_in_files[k], file.target, errno};
      touched = k;
    } else if (rename_file(file.temporary.c_str(), file.target.c_str()) != 0) {
      failure = PlacingFailure{index_in_files[k], file.target, errno};
    }
    if (!failure) {
      continue;
    }
    const std::optional<PlacingFailure> undoing = undo(set, touched);
    remove_temporaries(set);
    if (undoing) {
      // The journal stays: the next run on the dataset takes the undoing up.
      tell({.file = undoing->file, .what = {}, .system_error = undoing->error_number});
    } else if (!journal.empty()) {
      remove_file(journal);
    }
    return failure;
  }
  // The set is in place: the journal goes first, then the earlier files.
  if (!journal.empty()) {
    remove_file(journal);
  }
  for (const Placing &file : set) {
    if (!file.earlier.empty()) {
      remove_file(file.earlier);
    }
    files_registry.temporaries.erase(file.temporary);
  }
  return std::nullopt;
}

void set_journal(std::string path) {
  const std::lock_guard hold(registry().lock);
  registry().journal = std::move(path);
}

bool undo_journal(const std::string &path, PlacingFailure &failure) {
  const std::lock_guard hold(registry().lock);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      return true;
    }
    failure = PlacingFailure{0, path, errno};
    return false;
  }
  std::string text;
  char block[4096];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    text.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  // Cut short: the run was killed before its first rename, and the names
  // it chose were never made.
  const std::optional<std::vector<Placing>> set = read_journal(text);
  if (set && !set->empty()) {
    if (const std::optional<PlacingFailure> undoing = undo(*set, set->size())) {
      failure = *undoing;
      return false;
    }
    for (const Placing &file : *set) {
      remove_file(file.temporary);
    }
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    failure = PlacingFailure{0, path, errno};
    return false;
  }
  return true;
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
