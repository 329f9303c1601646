// Names of files as the run gives them: the folder part (with its slash, or
// empty for the working folder) and the base name.
#pragma once

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

namespace ssi::detail {

inline std::string folder_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

inline std::string base_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A folder as the system calls take it: "." for the working folder.
inline std::string folder_for_calls(const std::string &folder) {
  return folder.empty() ? std::string(".") : folder;
}

// ".NAME.SUFFIX" beside "FOLDER/NAME".
inline std::string hidden_beside(std::string_view path, std::string_view suffix) {
  std::string name = folder_of(path);
  name += '.';
  name += base_of(path);
  name += suffix;
  return name;
}

// A base name: not empty, no slash, not "." or "..".
inline bool is_base_name(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// Something (a file, a folder, a link) has the name.
inline bool name_taken(const std::string &path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// The name is a regular file's, not a link's.
inline bool is_regular_file(const std::string &path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The real path of a name's folder; empty where it cannot be found.
inline std::string real_folder_of(std::string_view path) {
  char real[PATH_MAX];
  return ::realpath(folder_for_calls(folder_of(path)).c_str(), real) != nullptr ? std::string(real)
                                                                                : std::string();
}

// The same name: the same base name in the same folder, however the folder
// is named ("./g.in" and "g.in").
inline bool same_name(const std::string &one, const std::string &other) {
  const std::string folder = real_folder_of(one);
  return !folder.empty() && folder == real_folder_of(other) && base_of(one) == base_of(other);
}

// Two names of one file: the same base name in the same folder, or, where
// both exist, the same device and inode (links, hard links).
inline bool name_the_same_file(const std::string &one, const std::string &other) {
  const std::string folder = real_folder_of(one);
  if (!folder.empty() && folder == real_folder_of(other) && base_of(one) == base_of(other)) {
    return true;
  }
  struct stat first {};
  struct stat second {};
  return ::stat(one.c_str(), &first) == 0 && ::stat(other.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace ssi::detail
