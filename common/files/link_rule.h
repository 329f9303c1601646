// Links in folders that other users may write. In a folder with the sticky
// bit (a project folder every user may write, /tmp), a link is followed only
// when it belongs to the running user or to the folder's owner, and a file of
// another user is never opened for writing: the rule the kernel applies
// with fs.protected_symlinks and fs.protected_regular, applied here whatever
// the machine's settings, at every link on the way to a file the run writes.
#pragma once

#include <optional>
#include <string>

namespace ssi::detail {

struct WritingName {
  // The name with every link followed (the file to replace, or to create);
  // empty when the links loop or go deeper than the system allows.
  std::string path;
  // Why the run may not write there: the link or file, and what is wrong.
  std::optional<std::string> refused_file;
  std::string refusal;
};

WritingName follow_for_writing(const std::string &path);

// Refuses the run (status 1) when `followed`, the name `name` followed,
// says the run may not write there, naming the link found on the way when
// it is not the name itself; returns otherwise.
void refuse_if_refused(const WritingName &followed, const std::string &name);

// Whether `folder` ("" for the working folder) has the sticky bit; its
// owner in `owner`.
bool is_sticky(const std::string &folder, unsigned &owner);

// "the user's name (uid N)", or "uid N" for an id without an account.
std::string user_called(unsigned uid);

} // namespace ssi::detail
