// One load's results: the tables they are summed into, the checks that the
// load fits them, the reading of each section's result files, and the load's
// response and force files.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "handover.h"

namespace ssi::postproc {

using Complex = std::complex<double>;
using handover::Direction;

// Values an axis table holds: the longest frequency, time or force-frequency
// axis a load may have.
constexpr std::int64_t axis_capacity = 5001;

// Storage of the large tables: new values are left unset by the vector and
// cleared by the owner, on every thread, which also brings the pages in on
// every thread.
template <class Value> struct ClearedByOwner : std::allocator<Value> {
  ClearedByOwner() = default;
  template <class Other> ClearedByOwner(const ClearedByOwner<Other> &) noexcept {}
  template <class Other> void construct(Other *) noexcept {}
  template <class Other, class... Arguments> void construct(Other *at, Arguments &&...arguments) {
    std::construct_at(at, std::forward<Arguments>(arguments)...);
  }
};
using ComplexTable = std::vector<Complex, ClearedByOwner<Complex>>;

// The tables of the run. Each is sized for the load that needs it and kept
// for the next one; the axes keep the values of the last block read, from
// load to load.
struct ResultTables {
  std::array<ComplexTable, 3> response; // displacement, velocity, acceleration
  ComplexTable work;                    // up to three component blocks
  ComplexTable force;                   // per force column, the forces of every modal unknown
  std::vector<double> frequency_axis = std::vector<double>(axis_capacity, 0.0);
  std::vector<double> time_axis = std::vector<double>(axis_capacity, 0.0);
  std::vector<double> force_axis = std::vector<double>(axis_capacity, 0.0);
};

// The names of the solver's result files of the current section: three base
// names whose "00" receives the section number, and the names of the three
// quantities (displacement, velocity, acceleration) built from the first two.
struct ResultNames {
  std::size_t digits_at = 0; // the "00" of the base names
  std::string modal;         // generic name + ".00.mvfd"
  std::string point;         // generic name + ".00.csol"
  std::string force;         // generic name + ".00.frc"
  std::array<std::string, 3> modal_quantity;
  std::array<std::string, 3> point_quantity;

  // The base names of a new load, numbered "00".
  void reset(std::string_view short_generic);
  // The section number into the modal and control-point base names.
  void number_results(std::int64_t section);
  // The section number into the force base name.
  void number_forces(std::int64_t section);
  void build_quantities();
};

// What one load reads and writes, with the sizes of its tables.
struct LoadResults {
  LoadResults(const handover::Header &header, const handover::LoadGroup &load,
              ResultTables &tables);

  const handover::Header &header;
  const handover::LoadGroup &load;
  ResultTables &tables;
  bool forces_wanted = false;   // inclined waves and a force file both given
  bool frequency = true;        // a frequency load; otherwise a time load
  std::int64_t axis_length = 0; // frequencies or instants
  std::int64_t modal_rows = 0;  // static and dynamic modes
  std::int64_t control_points = 0;
  std::int64_t response_rows = 0; // the modal rows, then three per control point
  std::int64_t force_columns = 0; // force columns filled so far

  std::int64_t section_count() const;
  bool seismic() const { return load.kind == handover::LoadKind::seismic; }
  // Values of one response table: complex for a frequency load, reals for a
  // time load.
  std::size_t response_block() const;
  // Complex values of one force column.
  std::size_t force_block() const;

  // Refuses, before any file of the load is read or written, a load that
  // would not fit its tables or its two-digit file numbers.
  // sections_before is the number of sections of the loads before it.
  void check_capacities(std::int64_t load_number, std::int64_t sections_before,
                        std::size_t output_base_length) const;
  // Sizes the tables for the load and zeroes the part it uses.
  void prepare_tables();

  // The responses of one soil point's section, weighted by its direction
  // (already of unit length) for a seismic load. The quantity names must be
  // built.
  void read_soil_point_responses(const ResultNames &names, const Direction &direction);
  // The responses of a section read from one file per quantity, added
  // unweighted. The quantity names must be built.
  void read_single_responses(const ResultNames &names);
  // The nine force files of a seismic load: three new force columns get the
  // x, y and z forces, each summed over the three files of its letter.
  void read_nine_force_files(const ResultNames &names);
  // The force file of one section into a new force column.
  void read_one_force_file(const ResultNames &names);

  // output_name + ".h" for a frequency load, + ".t" for a time load.
  void write_response_file(const std::string &output_name) const;
  // output_name + ".f".
  void write_force_file(const std::string &output_name) const;
};

} // namespace ssi::postproc
