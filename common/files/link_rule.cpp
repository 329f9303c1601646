/*
 * Resolves a name to the path that will really be written, walking it one part at a time with
 * lstat and readlink instead of leaving links to the kernel. Parts wait in a queue, and a link
 * puts its target's parts back at the front, so links inside targets meet the same ownership
 * checks. The walk ends in a path, a refusal or an empty path; refuse_if_refused turns a refusal
 * into a thrown Stop.
 */
#include "link_rule.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <vector>

#include "base/stop.h"
#include "paths.h"

namespace ssi::detail {
namespace {

// As the system: more links than this on one name is a loop.
constexpr int link_limit = 40;

// Empty parts are dropped, so "/a//b/" gives "a" and "b"; the caller must note a leading slash
// itself.
std::deque<std::string> components_of(std::string_view path) {
  std::deque<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t slash = path.find('/', at);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > at) {
      parts.emplace_back(path.substr(at, end - at));
    }
    at = end + 1;
  }
  return parts;
}

} // namespace

bool is_sticky(const std::string &folder, unsigned &owner) {
  struct stat status {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0) {
    return false;
  }
  // Set whenever stat succeeds, sticky or not; left untouched on failure.
  owner = status.st_uid;
  return (status.st_mode & S_ISVTX) != 0;
}

void refuse_if_refused(const WritingName &followed, const std::string &name) {
  if (!followed.refused_file) {
    return;
  }
  std::string refusal = followed.refusal;
  if (!same_name(*followed.refused_file, name)) {
    refusal += " (" + *followed.refused_file + ")";
  }
  throw Stop{.status = exit_refused, .notice = Notice{name, std::move(refusal), 0, {}}};
}

std::string user_called(unsigned uid) {
  struct passwd entry {};
  struct passwd *found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return std::string(found->pw_name) + " (uid " + std::to_string(uid) + ")";
  }
  return "uid " + std::to_string(uid);
}

// A name resolved part by part: no part of it is a link.
struct ResolvedParts {
  bool absolute = false;
  std::vector<std::string> parts;

  std::string path() const {
    std::string text = absolute ? "/" : "";
    for (std::size_t k = 0; k < parts.size(); ++k) {
      text += k == 0 ? "" : "/";
      text += parts[k];
    }
    return text;
  }
  // Needs at least one part. A single relative part gives "", which is_sticky reads as the working
  // folder.
  std::string folder() const {
    ResolvedParts above = *this;
    above.parts.pop_back();
    return above.path();
  }
  // Dropping the last part is right only because links are already replaced. "/.." stays "/",
  // while a relative "../.." keeps both parts.
  void go_up() {
    if (!parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (!absolute) {
      parts.emplace_back("..");
    }
  }
};

WritingName follow_for_writing(const std::string &path) {
  WritingName result;
  const uid_t user = ::geteuid();
  std::deque<std::string> rest = components_of(path);
  ResolvedParts done{.absolute = path.starts_with('/'), .parts = {}};
  int links = 0;
  while (!rest.empty()) {
    std::string part = std::move(rest.front());
    rest.pop_front();
    if (part == ".") {
      continue;
    }
    if (part == "..") {
      done.go_up();
      continue;
    }
    done.parts.push_back(std::move(part));
    const std::string next = done.path();
    struct stat status {};
    if (::lstat(next.c_str(), &status) != 0) {
      // Missing: the file to create, or a folder the open will not find.
      done.parts.insert(done.parts.end(), rest.begin(), rest.end());
      break;
    }
    unsigned folder_owner = 0;
    if (S_ISLNK(status.st_mode)) {
      if (is_sticky(done.folder(), folder_owner) && status.st_uid != user &&
          status.st_uid != folder_owner) {
        result.refused_file = next;
        result.refusal = "lien de " + user_called(status.st_uid) +
                         " dans un dossier partage (sticky) : il n'est pas suivi";
        return result;
      }
      // The 41st link ends the walk with an empty path and no refusal.
      if (++links > link_limit) {
        return result;
      }
      // One byte more than lstat reported: a target that fills the buffer may have been cut, so it
      // is not used.
      std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
      const ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
      if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
        return result;
      }
      target.resize(static_cast<std::size_t>(length));
      // The link's own name goes, so a relative target starts from the link's folder.
      done.parts.pop_back();
      if (target.starts_with('/')) {
        done = ResolvedParts{.absolute = true, .parts = {}};
      }
      std::deque<std::string> inner = components_of(target);
      // With "a/x" and a link a to "b/c", the queue becomes b, c, x.
      rest.insert(rest.begin(), inner.begin(), inner.end());
      continue;
    }
    // Only the last part is checked here, as it alone would be written.
    if (rest.empty() && !S_ISDIR(status.st_mode) && status.st_uid != user &&
        is_sticky(done.folder(), folder_owner) && status.st_uid != folder_owner) {
      result.refused_file = next;
      result.refusal = "fichier de " + user_called(status.st_uid) +
                       " dans un dossier partage (sticky) : il n'est pas ecrit";
      return result;
    }
  }
  // Never empty here, since callers read an empty path as unresolved.
  result.path = done.parts.empty() ? (done.absolute ? "/" : ".") : done.path();
  return result;
}

} // namespace ssi::detail
