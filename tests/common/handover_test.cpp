// The hand-over file both ways: what the writer leaves, the reader takes back
// field for field, extreme five-column values and empty lines included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/units.h"
#include "handover/handover.h"
#include "test_support.h"

namespace ssi::handover {
namespace {

// Writes a header and three load groups to a file, closes it, then reads it back and compares the
// fields with the originals. The reader takes the file in the order it was written, the header
// first and then one group per call, so the groups must be read in sequence.
constexpr int unit = 93;

TEST(HandOver, WhatIsWrittenReadsBackFieldForField) {
  Header header;
  header.generic_name = "RUN LONG";
  header.static_mode_count = 99999;
  // The counts differ from one another, so two fields swapped on either side would show.
  header.dynamic_mode_count = 12;
  header.control_element_count = 0;
  header.modal_dof_count = 7;
  header.force_frequency_count = 51;
  header.load_count = 3;
  header.inclined_waves = true;
  header.load_postprocessing = true;

  // As many groups as the header's load_count announces.
  std::vector<LoadGroup> loads(3);
  // A time load of structure items only, without soil points: one empty line.
  loads[0].structure_count = 3;
  loads[0].kind = LoadKind::structure_items_only;
  loads[0].axis_length = 99999;
  loads[1].soil_point_count = 2;
  loads[1].kind = LoadKind::seismic;
  loads[1].in_frequency = true;
  loads[1].axis_length = 40;
  // One direction for each of the two soil points. The components are compared exactly, so the
  // written digits must give back the same doubles.
  loads[1].soil_point_directions = {{0.6, 0.0, 0.8}, {-1.0, 0.0, 0.0}};
  loads[2].fluid_point_count = 4;
  loads[2].kind = LoadKind::fluid_sources;
  loads[2].in_frequency = true;
  loads[2].axis_length = 9999;

  open_unit(unit, "handover.txt", OpenFor::writing);
  write_handover(unit, header, loads);
  close_unit(unit);

  open_unit(unit, "handover.txt", OpenFor::reading);
  // The name passed here is shorter than the one in the file; the header must still return the
  // file's name whole, with its blank.
  const Header read_back = read_header(unit, "RUN");
  EXPECT_EQ(read_back.generic_name, "RUN LONG");
  EXPECT_EQ(read_back.static_mode_count, 99999);
  EXPECT_EQ(read_back.dynamic_mode_count, 12);
  EXPECT_EQ(read_back.control_element_count, 0);
  EXPECT_EQ(read_back.modal_dof_count, 7);
  EXPECT_EQ(read_back.force_frequency_count, 51);
  EXPECT_EQ(read_back.load_count, 3);
  EXPECT_TRUE(read_back.inclined_waves);
  // Never set above, so this checks that the default comes back as false between two flags that
  // are true.
  EXPECT_FALSE(read_back.force_file_given);
  EXPECT_TRUE(read_back.load_postprocessing);
  for (const LoadGroup &written : loads) {
    const LoadGroup load = read_load_group(unit);
    EXPECT_EQ(load.structure_count, written.structure_count);
    EXPECT_EQ(load.soil_point_count, written.soil_point_count);
    EXPECT_EQ(load.fluid_point_count, written.fluid_point_count);
    EXPECT_EQ(load.kind, written.kind);
    EXPECT_EQ(load.in_frequency, written.in_frequency);
    EXPECT_EQ(load.axis_length, written.axis_length);
    EXPECT_EQ(load.soil_point_directions, written.soil_point_directions);
  }
  close_unit(unit);
}

} // namespace
} // namespace ssi::handover
