/*
 * Puts a dataset's folders back in order after a run that died, in two separate passes. Recovery
 * first reads the note of each folder, a record in the first and markers in the others, and gives
 * up on one it will not obey before any file is changed. A whole record has its set undone in
 * every folder; without one, each whole marker is judged by which of its temporaries are still
 * there, and its folder is cleaned. The sweep for leftovers reads no note and matches directory
 * entries against the folder's output names. It must come after recovery, since it would delete
 * hidden copies that a note still names.
 */
#include "leftovers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "base/notice.h"
#include "commit_record.h"
#include "paths.h"

namespace ssi::detail {
namespace {

// The files of a note, as the run names them in the note's folder.
std::vector<Placing> placings_of(const CommitNote &note, const CommitFolder &folder) {
  std::vector<Placing> set;
  for (const CommittedFile &file : note.files) {
    // The folder is put in front as it stands, so it is either empty or ends with its slash. An
    // empty `earlier` stays empty: with the folder in front it would name the folder itself, and
    // the later tests for "no kept-aside file" would fail.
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
    // lstat() looks at the link itself, where stat() would follow it and see a regular file. A
    // name that does not exist passes, as a temporary already renamed is gone.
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
  const std::lock_guard hold(staging_lock());
  // The first folder's note is read as the record below, so an empty list has to leave here.
  if (folders.empty()) {
    return {};
  }
  // Filled in step with `folders`: found[k] is the note of folders[k], and the loops below rely on
  // it.
  std::vector<FoundNote> found;
  for (const CommitFolder &folder : folders) {
    const std::string path = folder.note_path();
    FoundNote note = read_commit_note(path);
    if (note.state == FoundNote::State::refused) {
      return {path, note.refusal, note.system_error};
    }
    if (note.state == FoundNote::State::whole) {
      // Compared by address, so the role of a folder comes from its place in the list: callers
      // must give the record's folder first.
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
      // All the markers are compared before the first undo, so a missing or differing one in the
      // last folder still leaves the others as they were.
      if (found[k].state != FoundNote::State::whole || found[k].note.stamp != record.note.stamp) {
        return {folders.front().note_path(),
                "mise en place interrompue dont la marque manque dans " +
                    (folders[k].folder.empty() ? std::string("./") : folders[k].folder) +
                    " (dossiers " + folder_list(folders) +
                    ") : les dossiers ne sont pas ceux de l'execution interrompue, rien n'est "
                    "touche",
                0};
      }
    }
    for (std::size_t k = 0; k < folders.size(); ++k) {
      const std::vector<Placing> set = placings_of(found[k].note, folders[k]);
      // A failure returns with every note still in place, so that the next run finds the same
      // record and tries again.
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
    // The notes go last, once every folder is undone, and the record goes first of them. A run
    // stopped between two removals leaves markers alone, which the next run takes through the
    // branch without a record.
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
    // A temporary whose name is no longer taken counts as renamed. For a set of three, 0 or 3
    // renamed goes on to the cleaning, while 1 or 2 is refused; an empty set goes on too.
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
    // One pass serves both states: with nothing renamed the temporaries are there to remove, with
    // everything renamed only kept-aside files can be left.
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

void remove_leftovers(const CommitFolder &folder) {
  DIR *listing = ::opendir(folder_for_calls(folder.folder).c_str());
  if (listing == nullptr) {
    return;
  }
  // Names are gathered first and deleted after the listing is closed, so that the folder does not
  // change while it is being read.
  std::vector<std::string> leftovers;
  while (const dirent *entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    constexpr std::size_t tail = 7; // ".XXXXXX"
    // The shortest name accepted has 9 characters: the dot, one character of target and the tail
    // of 7.
    if (name.size() <= tail + 1 || name.front() != '.') {
      continue;
    }
    // For ".out.dat.a1B2c3", 15 characters long, this takes 15 - 1 - 7 = 7 characters from the
    // second on: "out.dat".
    const std::string_view target = name.substr(1, name.size() - 1 - tail);
    if (folder.holds(target) && is_hidden_copy_of(name, target)) {
      // Copied into a string, because `name` looks into the directory entry, which the next
      // readdir() may overwrite.
      leftovers.emplace_back(folder.folder + std::string(name));
    }
  }
  ::closedir(listing);
  for (const std::string &leftover : leftovers) {
    struct stat status {};
    if (::lstat(leftover.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
      continue;
    }
    // A file that vanished since the lstat() is as good as removed; any other failure is reported
    // and the loop goes on to the next file.
    if (::unlink(leftover.c_str()) != 0 && errno != ENOENT) {
      tell({.file = leftover,
            .what = "fichier laisse par une execution interrompue non supprime",
            .system_error = errno});
    }
  }
}

} // namespace ssi::detail
