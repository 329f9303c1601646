// The table of units: every unit by its number, the files staged since the
// last commit, and the process's standard streams. Units 0 to 99 are found
// without a search.
#pragma once

#include <array>
#include <list>
#include <map>
#include <vector>

#include "base/source_position.h"
#include "temporaries.h"
#include "unit.h"
#include "units.h"

namespace ssi::detail {

class UnitTable {
public:
  UnitTable() {
    // The writer thread outlives the units, whose close waits for it.
    background_writer();
    connect_streams();
  }
  ~UnitTable() {
    try {
      close_all();
    } catch (...) {
    }
  }

  Unit *find(int number) {
    if (number >= 0 && number < fast_size) {
      return fast_[number];
    }
    const auto it = units_.find(number);
    return it == units_.end() ? nullptr : &it->second;
  }

  Unit &get(int number) {
    if (Unit *unit = find(number)) {
      return *unit;
    }
    Unit &unit = units_[number];
    unit.number = number;
    unit.name = "fort." + std::to_string(number);
    remember(unit);
    return unit;
  }

  void close(int number, SourcePosition where = SourcePosition::current());

  // Closes every unit; the first failure is raised once all are closed.
  void close_all();

  void flush_all();

  // A new pending file for the unit, written under a temporary name; none
  // where the file is to be written directly. A file whose folder takes no
  // new file is written in place, after a line that says a stop would
  // leave it partly written. A name the run may not write, or a file the
  // system cannot make, stops the run.
  PendingFile *stage(Unit &unit, SourcePosition where);

  // The files reach their names together or not at all: a failure puts the
  // earlier files back and discards the set.
  void commit_pending();

  std::vector<StagedFile> staged() const;

  void discard_pending();

  void connect_streams();

private:
  void connect_stream(int number, int fd, const char *name);

  void remember(Unit &unit) {
    if (unit.number >= 0 && unit.number < fast_size) {
      fast_[unit.number] = &unit;
    }
  }

  // Closes the units still writing a pending file; what they hold is
  // written out only when the file is to be kept.
  void close_pending_units(bool write_out);

  // Units 0 to 99, the ones the programs use, are found without a search.
  static constexpr int fast_size = 100;
  std::array<Unit *, fast_size> fast_{};
  std::map<int, Unit> units_;
  std::list<PendingFile> pending_; // in the order of opening
};

UnitTable &table_made_once();

// Every statement looks its unit up here: the table's making is kept out of
// line, so that finding it costs a test and a load.
inline UnitTable &table() {
  static UnitTable &units = table_made_once();
  return units;
}

} // namespace ssi::detail
