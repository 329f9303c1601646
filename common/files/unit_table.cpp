#include "unit_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "base/diagnostic.h"
#include "base/notice.h"
#include "base/stop.h"
#include "commit.h"

namespace ssi::detail {

void UnitTable::close(int number, SourcePosition where) {
  const auto it = units_.find(number);
  if (it == units_.end()) {
    return;
  }
  Unit &unit = it->second;
  unit.writing_out_at = where;
  // The unit is released even when its last lines cannot be written.
  std::optional<Stop> failure;
  try {
    if (unit.out) {
      unit.out->flush();
    }
  } catch (const Stop &stop) {
    failure = stop;
  }
  try {
    finish_blocks(unit);
  } catch (const Stop &stop) {
    if (!failure) {
      failure = stop;
    }
  }
  if (unit.pending != nullptr && file_watcher.staged_file_closed != nullptr) {
    file_watcher.staged_file_closed(file_watcher.context, unit.pending->name,
                                    unit.pending->written && !failure);
  }
  unit.in.reset(); // its reader is done with the file before it closes
  if (unit.own_fd && unit.fd >= 0) {
    ::close(unit.fd);
  }
  if (number >= 0 && number < fast_size) {
    fast_[number] = nullptr;
  }
  units_.erase(it);
  if (failure) {
    throw *failure;
  }
}

// Closes every unit; the first failure is raised once all are closed.
void UnitTable::close_all() {
  std::optional<Stop> failure;
  try {
    flush_all();
  } catch (const Stop &stop) {
    failure = stop;
  }
  std::vector<int> numbers;
  for (auto &[number, unit] : units_) {
    numbers.push_back(number);
  }
  for (int number : numbers) {
    try {
      close(number);
    } catch (const Stop &stop) {
      if (!failure) {
        failure = stop;
      }
    }
  }
  if (failure) {
    throw *failure;
  }
}

void UnitTable::flush_all() {
  // Standard output first, so that it stays ahead of what follows on standard error.
  if (Unit *out = find(unit_stdout); out != nullptr && out->out) {
    out->out->flush();
  }
  for (auto &[number, unit] : units_) {
    if (unit.out) {
      unit.out->flush();
    }
  }
  for (auto &[number, unit] : units_) {
    finish_blocks(unit);
  }
}

PendingFile *UnitTable::stage(Unit &unit, SourcePosition where) {
  PendingFile &file = pending_.emplace_back();
  file.unit = unit.number;
  file.name = unit.name;
  const std::optional<int> fd = create_temporary(file);
  if (!fd) {
    if (file.followed.refused_file) {
      const WritingName followed = file.followed;
      pending_.pop_back();
      refuse_if_refused(followed, unit.name);
    }
    if (file.creation_error != 0) {
      const int error_number = file.creation_error;
      pending_.pop_back();
      file_diagnostic("impossible de creer le fichier", unit.number, unit.name, error_number,
                      where);
    }
    if (file.no_temporary_reason != 0) {
      tell({.file = unit.name,
            .what = "pas de fichier temporaire possible dans son dossier, ecrit directement : "
                    "un arret le laissera partiellement ecrit",
            .system_error = file.no_temporary_reason});
    }
    pending_.pop_back();
    return nullptr;
  }
  unit.fd = *fd;
  return &file;
}

// The files reach their names together or not at all: a failure puts the
// earlier files back and discards the set.
void UnitTable::commit_pending() {
  close_pending_units(true);
  // What the run wrote on standard output is out before its files are in
  // place: a standard output closed or full stops the run with the
  // earlier files still there.
  if (Unit *out = find(unit_stdout); out != nullptr && out->out) {
    out->out->flush();
  }
  std::vector<const PendingFile *> files;
  for (const PendingFile &file : pending_) {
    files.push_back(&file);
  }
  const std::optional<PlacingFailure> failure = put_set_in_place(files);
  if (!failure) {
    pending_.clear();
    return;
  }
  // The journal's failure is told with the first file of the set.
  const bool of_a_file = failure->index < files.size();
  const PendingFile &file = *files[of_a_file ? failure->index : 0];
  const int unit = file.unit;
  const std::string name = of_a_file ? file.name : failure->file;
  pending_.clear();
  file_diagnostic("erreur d'ecriture", unit, name, failure->error_number);
}

std::vector<StagedFile> UnitTable::staged() const {
  std::vector<StagedFile> files;
  for (const PendingFile &file : pending_) {
    struct stat status {};
    const bool found = ::stat(file.temporary.c_str(), &status) == 0;
    files.push_back({file.name, found ? static_cast<std::uint64_t>(status.st_size) : 0});
  }
  return files;
}

void UnitTable::discard_pending() {
  close_pending_units(false);
  for (const PendingFile &file : pending_) {
    remove_temporary(file);
  }
  pending_.clear();
}

void UnitTable::connect_streams() {
  connect_stream(unit_stderr, 2, "standard error");
  connect_stream(unit_stdin, 0, "standard input");
  connect_stream(unit_stdout, 1, "standard output");
}

void UnitTable::connect_stream(int number, int fd, const char *name) {
  Unit &unit = units_[number];
  unit.number = number;
  unit.name = name;
  unit.fd = fd;
  unit.own_fd = false;
  remember(unit);
}

// Closes the units still writing a pending file; what they hold is
// written out only when the file is to be kept.
void UnitTable::close_pending_units(bool write_out) {
  std::vector<int> numbers;
  for (auto &[number, unit] : units_) {
    if (unit.pending != nullptr) {
      numbers.push_back(number);
    }
  }
  for (int number : numbers) {
    if (!write_out) {
      units_.at(number).out.reset();
    }
    close(number);
  }
}

[[gnu::noinline]] UnitTable &table_made_once() {
  static UnitTable units;
  return units;
}

} // namespace ssi::detail
