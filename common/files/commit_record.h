// The notes a commit leaves on disk while it puts a set of files in place
// across several folders, so that the next run on the dataset can undo a
// set that a killed run left half in place.
//
// The first folder of the dataset holds the commit record (".STEM.commit"),
// each other folder a marker of the same name; record and markers carry one
// random stamp and list, by base name, the files of their own folder: where
// each goes, its temporary, and where the file it replaces is kept aside.
// The markers are written first, the record last; removing the record is
// the commit point, after which the kept-aside files and the markers go.
// Nothing in a note names a file outside its own folder, so a folder copied
// or moved after a crash is put right where it lies.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ssi::detail {

// One file of a set, by base names in its folder.
struct CommittedFile {
  std::string target;
  std::string temporary;
  std::string earlier; // empty for a file that replaces none
};

struct CommitNote {
  bool is_record = false; // the record, or a marker
  std::string stamp;
  std::vector<CommittedFile> files;
};

std::string commit_note_text(const CommitNote &note);
// The note a text holds; none when the text was cut short (its run was
// killed while writing it) or is not a note.
std::optional<CommitNote> parse_commit_note(std::string_view text);

// A fresh stamp: 32 hexadecimal digits from the system's random source.
std::string new_commit_stamp();

// A note as found at its name.
struct FoundNote {
  enum class State { absent, cut_short, whole, refused } state = State::absent;
  CommitNote note{};
  std::string refusal{}; // why it is not obeyed
  int system_error = 0;  // it could not be read
};
// Reads the note at `path`. A note is obeyed only when it is a regular file
// with one link, owned by the running user.
FoundNote read_commit_note(const std::string &path);

// Writes the note whole, on disk with its name, created afresh (never over
// another file, never through a link). False with errno's value otherwise;
// nothing is left then.
bool write_commit_note(const std::string &path, const CommitNote &note, int &error_number);

// ".NAME.XXXXXX": the name of a temporary or of a kept-aside file of NAME.
bool is_hidden_copy_of(std::string_view name, std::string_view target);

} // namespace ssi::detail
