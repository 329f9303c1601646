#include "result_names.h"

#include <span>

#include "records/record_io.h"

namespace ssi::postproc {
namespace {

constexpr std::array<std::string_view, 3> quantity_endings{".d", ".v", ".a"};

// "<generic>.NN": the section's number in two digits (asterisks beyond 99,
// for a load whose files are not read).
std::string numbered_base(std::string_view short_generic, std::int64_t section) {
  static const Layout two_digits{"(I2.2)"_layout};
  std::string base = std::string(short_generic) + ".00";
  write_to(std::span<char>(base.data() + short_generic.size() + 1, 2), two_digits, section);
  return base;
}

ResponseFiles response_files(const LoadShape &shape, const SectionPlace &place) {
  if (!shape.header.load_postprocessing) {
    return ResponseFiles::none;
  }
  if (!place.soil_point || !shape.seismic()) {
    return ResponseFiles::one_per_quantity;
  }
  return shape.header.inclined_waves ? ResponseFiles::nine_per_quantity
                                     : ResponseFiles::components_in_one_file;
}

// Structure items and fluid points have one force file each; soil points
// have one each for soil sources, and a seismic load reads its nine once.
ForceFiles force_files(const LoadShape &shape, const SectionPlace &place) {
  if (!shape.forces_wanted) {
    return ForceFiles::none;
  }
  if (!place.soil_point) {
    return ForceFiles::one;
  }
  if (shape.seismic()) {
    return place.first_soil_point ? ForceFiles::nine : ForceFiles::none;
  }
  if (shape.load.kind == handover::LoadKind::soil_sources) {
    return ForceFiles::one;
  }
  return ForceFiles::none;
}

} // namespace

SectionFiles section_files(const LoadShape &shape, std::string_view short_generic,
                           const SectionPlace &place) {
  SectionFiles files;
  files.responses = response_files(shape, place);
  files.forces = force_files(shape, place);
  const std::string base = numbered_base(short_generic, place.number);
  for (std::size_t quantity = 0; quantity < 3; ++quantity) {
    files.modal[quantity] = base + ".mvfd" + std::string(quantity_endings[quantity]);
    files.point[quantity] = base + ".csol" + std::string(quantity_endings[quantity]);
  }
  files.force = base + ".frc";
  return files;
}

} // namespace ssi::postproc
