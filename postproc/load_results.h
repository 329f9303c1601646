// One load's results, summed section by section: each section's files are
// read into the work table and added into the load's response tables (the
// soil points of a seismic load weighted by their direction) and into new
// columns of its force table.
#pragma once

#include <cstdint>

#include "handover/handover.h"
#include "load_shape.h"
#include "result_names.h"
#include "result_tables.h"

namespace ssi::postproc {

using handover::Direction;

struct LoadResults {
  LoadResults(const LoadShape &shape, ResultTables &tables) : shape(shape), tables(tables) {}

  const LoadShape &shape;
  ResultTables &tables;           // prepared for the load
  std::int64_t force_columns = 0; // force columns filled so far

  // Reads the section's files and adds them in; the direction (already of
  // unit length) weights a seismic load's soil point.
  void add_section(const SectionFiles &files, const Direction &direction);
};

} // namespace ssi::postproc
