// The solver's result files that one section of a load is read from, and
// their names: the generic name, the section's two-digit number, then
// ".mvfd" (modal responses), ".csol" (control-point responses) or ".frc"
// (induced forces), with ".d", ".v" or ".a" for the quantity and, for a
// seismic load with inclined waves, a component suffix such as "_1x".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "load_shape.h"

namespace ssi::postproc {

// How a section's responses are read.
enum class ResponseFiles {
  none,             // the load's responses are not post-processed
  one_per_quantity, // added unweighted
  // A seismic load's soil point: one file per quantity holding the three
  // components one after another, weighted by the point's direction.
  components_in_one_file,
  // The same with inclined waves: nine component files per quantity.
  nine_per_quantity,
};

// How a section's induced forces are read.
enum class ForceFiles {
  none,
  one,  // into a new force column
  nine, // a seismic load's, with its first soil point: three new columns
};

// Where a section stands in its load.
struct SectionPlace {
  std::int64_t number = 0; // counted across the loads of the run
  bool soil_point = false;
  bool first_soil_point = false;
};

// The files of one section. Per quantity (displacement, velocity,
// acceleration) the modal and control-point names.
struct SectionFiles {
  ResponseFiles responses = ResponseFiles::none;
  ForceFiles forces = ForceFiles::none;
  std::array<std::string, 3> modal;
  std::array<std::string, 3> point;
  std::string force;
};

// The nine component files of a seismic load with inclined waves, in the
// order they are read; the letter gives the component, whatever the digit.
constexpr std::array<std::string_view, 9> component_suffixes{"_1x", "_1y", "_1z", "_2x", "_2y",
                                                             "_2z", "_3x", "_3y", "_3z"};

// The component of a suffix's file: 0, 1 or 2 for x, y or z.
constexpr std::size_t component_of(std::string_view suffix) {
  return static_cast<std::size_t>(suffix[2] - 'x');
}

// Decides which files the section reads and names them; short_generic is
// the generic name up to its first blank.
SectionFiles section_files(const LoadShape &shape, std::string_view short_generic,
                           const SectionPlace &place);

} // namespace ssi::postproc
