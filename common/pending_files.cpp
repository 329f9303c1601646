#include "pending_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace ssi::detail {
namespace {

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

} // namespace

std::optional<int> create_temporary(PendingFile &file) {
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
      return std::nullopt;
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    if (exists) {
      [[maybe_unused]] const int kept = ::fchmod(fd, status.st_mode & 07777);
    }
    file.target = *target;
    file.temporary = std::move(temporary);
    return fd;
  }
  return std::nullopt;
}

bool put_in_place(const PendingFile &file) {
  struct stat status {};
  if (!file.written && ::stat(file.target.c_str(), &status) == 0) {
    remove_temporary(file);
    return true;
  }
  return ::rename(file.temporary.c_str(), file.target.c_str()) == 0;
}

void remove_temporary(const PendingFile &file) { ::unlink(file.temporary.c_str()); }

} // namespace ssi::detail
