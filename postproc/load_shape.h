// What one load reads and writes, from the hand-over file's header and the
// load's group: its kind, its axis, the rows of its response tables and the
// blocks of its force table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "handover/handover.h"

namespace ssi::postproc {

struct LoadShape {
  LoadShape(const handover::Header &header, const handover::LoadGroup &load);

  const handover::Header &header;
  const handover::LoadGroup &load;
  bool forces_wanted = false;   // inclined waves and a force file both given
  bool frequency = true;        // a frequency load; otherwise a time load
  std::int64_t axis_length = 0; // frequencies or instants
  std::int64_t modal_rows = 0;  // static and dynamic modes
  std::int64_t control_points = 0;
  std::int64_t response_rows = 0; // the modal rows, then three per control point

  // Soil points, structure items and fluid points: one section each.
  std::int64_t section_count() const;
  bool seismic() const { return load.kind == handover::LoadKind::seismic; }
  // The soil points of a seismic load are read as three components weighted
  // by their direction.
  bool three_components() const { return seismic() && load.soil_point_count > 0; }
  // Every soil point's three force columns, and one per other section.
  std::int64_t force_column_capacity() const;
  // Values of one response table: complex for a frequency load, reals for a
  // time load.
  std::size_t response_block() const;
  // Complex values of one force column.
  std::size_t force_block() const;
};

} // namespace ssi::postproc
