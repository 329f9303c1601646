/*
 * Turns the hand-over counts of one load into table dimensions once, so that the capacity checks
 * and the readers work from the same numbers.
 */
#include "load_shape.h"

#include "base/numbers.h"

namespace ssi::postproc {

// Both arguments are kept by reference and must outlive the shape.
LoadShape::LoadShape(const handover::Header &header, const handover::LoadGroup &load)
    : header(header), load(load) {
  forces_wanted = header.inclined_waves && header.force_file_given;
  frequency = load.in_frequency;
  axis_length = load.axis_length;
  modal_rows = header.static_mode_count + header.dynamic_mode_count;
  control_points = header.control_element_count;
  response_rows = modal_rows + 3 * control_points;
}

std::int64_t LoadShape::section_count() const {
  return load.structure_count + load.soil_point_count + load.fluid_point_count;
}

// Nine force files fill three columns per soil point: 2 soil points, 1 structure item and 3 fluid
// points give 3 * 2 + 1 + 3 = 10.
std::int64_t LoadShape::force_column_capacity() const {
  return 3 * load.soil_point_count + load.structure_count + load.fluid_point_count;
}

std::size_t LoadShape::response_block() const {
  return count_of(axis_length) * count_of(response_rows);
}

std::size_t LoadShape::force_block() const {
  return count_of(header.force_frequency_count) * count_of(header.modal_dof_count);
}

} // namespace ssi::postproc
