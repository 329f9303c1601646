// Which solver files a section reads, by load kind, wave kind and place in
// the load, and the bytes of their names.
#include <gtest/gtest.h>

#include "handover/handover.h"
#include "postproc/load_shape.h"
#include "postproc/result_names.h"

namespace ssi::postproc {
namespace {

using handover::LoadKind;

// Each row builds a header and a load, derives the shape from them and compares the two
// enumerators that section_files picks for one place. The names themselves are left to the next
// test.
TEST(SectionFiles, EachSectionReadsTheFilesOfItsLoadKindAndPlace) {
  struct Case {
    const char *what;
    LoadKind kind;
    // The rows fill these three flags by position, so reordering them would still compile and
    // silently change what each row tests.
    bool inclined_waves;
    bool load_postprocessing;
    bool force_file_given;
    SectionPlace place;
    ResponseFiles responses;
    ForceFiles forces;
  };
  constexpr SectionPlace first_soil_point{
      .number = 1, .soil_point = true, .first_soil_point = true};
  // With the same kind and flags as the first soil point, this place alone turns nine force files
  // into none: a seismic load with inclined waves takes them once, not once per soil point.
  constexpr SectionPlace later_soil_point{.number = 2, .soil_point = true};
  constexpr SectionPlace structure_item{.number = 3};
  // Responses and forces are chosen separately. From the seismic row with inclined waves that
  // gives nine and nine, clearing force_file_given leaves nine and none, and clearing
  // load_postprocessing leaves none and nine.
  const Case cases[] = {
      {"seismic, vertical waves: three components in one file, no forces", LoadKind::seismic, false,
       true, true, first_soil_point, ResponseFiles::components_in_one_file, ForceFiles::none},
      {"seismic, inclined waves: nine files per quantity, nine force files once", LoadKind::seismic,
       true, true, true, first_soil_point, ResponseFiles::nine_per_quantity, ForceFiles::nine},
      {"seismic, inclined waves, a later soil point: no force files", LoadKind::seismic, true, true,
       true, later_soil_point, ResponseFiles::nine_per_quantity, ForceFiles::none},
      {"seismic, inclined waves, no force file given", LoadKind::seismic, true, true, false,
       first_soil_point, ResponseFiles::nine_per_quantity, ForceFiles::none},
      {"seismic, forces only", LoadKind::seismic, true, false, true, first_soil_point,
       ResponseFiles::none, ForceFiles::nine},
      {"seismic structure item: one file per quantity and one force file", LoadKind::seismic, true,
       true, true, structure_item, ResponseFiles::one_per_quantity, ForceFiles::one},
      {"soil sources: one file per quantity and one force file per soil point",
       LoadKind::soil_sources, true, true, true, later_soil_point, ResponseFiles::one_per_quantity,
       ForceFiles::one},
      {"fluid sources: a soil point reads no force file", LoadKind::fluid_sources, true, true, true,
       first_soil_point, ResponseFiles::one_per_quantity, ForceFiles::none},
      {"structure items only", LoadKind::structure_items_only, true, true, true, structure_item,
       ResponseFiles::one_per_quantity, ForceFiles::one},
  };
  for (const Case &c : cases) {
    // Built afresh for each row, so no flag carries over from the row before.
    handover::Header header;
    header.inclined_waves = c.inclined_waves;
    header.load_postprocessing = c.load_postprocessing;
    header.force_file_given = c.force_file_given;
    handover::LoadGroup load;
    load.kind = c.kind;
    // Built only once the flags and the kind are set, so the result cannot depend on whether the
    // shape copies them or refers to them.
    const LoadShape shape(header, load);
    const SectionFiles files = section_files(shape, "g", c.place);
    // A mismatch does not stop the loop, and the row's text tells which case failed.
    EXPECT_EQ(files.responses, c.responses) << c.what;
    EXPECT_EQ(files.forces, c.forces) << c.what;
  }
}

// A default header and load are enough here, since the expected names come from the base, the
// section number and the array index: 7 becomes "07".
TEST(SectionFiles, NamesCarryTheSectionNumberInTwoDigits) {
  handover::Header header;
  handover::LoadGroup load;
  const LoadShape shape(header, load);
  const SectionFiles files = section_files(shape, "base", {.number = 7});
  // The index selects the final letter: 0 gives d and 2 gives a here, and 1 gives v in the point
  // names below. Reordering either array would pair a quantity with the wrong file.
  EXPECT_EQ(files.modal[0], "base.07.mvfd.d");
  EXPECT_EQ(files.modal[2], "base.07.mvfd.a");
  EXPECT_EQ(files.point[1], "base.07.csol.v");
  EXPECT_EQ(files.force, "base.07.frc");
  // Past 99 (a load whose files are not read) the number does not fit.
  EXPECT_EQ(section_files(shape, "g", {.number = 100}).force, "g.**.frc");
}

} // namespace
} // namespace ssi::postproc
