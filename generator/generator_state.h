// The generator state: every value that the exchange file and the options
// file give, the dialogue answers and the names derived from them. The
// readers fill it; the writers only read it (except the few members named
// under "Values set during writing").
//
// Indexing. Tables of loads, items, groups and points are indexed as the
// text numbers them: loads 1 to 20, item running numbers 1 to 50, groups 1 to
// 20 (slot 0 unused); sub-domains 0 to 10. Value tables (coordinates, modes,
// matrices, signals) are flat and 0-based, at the text's offsets: node i at
// 3 * (i - 1); mode m, node i at 3 * (node_count * (m - 1) + i - 1); a matrix
// column after column with its row count as column length; item p's column
// or signal at (p - 1) times its length.
#pragma once

#include <array>
#include <cstdint>

#include "fixed_string.h"
#include "growing_table.h"

namespace ssi::generator {

// Capacities of the generator.
constexpr std::int64_t nodmx = 5000;         // interface nodes
constexpr std::int64_t nelmx = 5000;         // interface elements, all blocks together
constexpr std::int64_t node_slots = 20;      // node slots per element
constexpr std::int64_t group_capacity = 20;  // element groups; entries of one group list
constexpr std::int64_t subdomain_last = 10;  // sub-domain indices 0 to 10
constexpr std::int64_t nchmx = 3000;         // static plus dynamic modes
constexpr std::int64_t nchrmx = 50;          // items of one family over all loads
constexpr std::int64_t nbevmx = 20;          // loads
constexpr std::int64_t nbtimx = 5000;        // samples of one item's function
constexpr std::int64_t frequency_capacity = 5000;     // listed frequencies (LFRE)
constexpr std::int64_t control_point_capacity = 5000; // control points (CONT)

using Int = std::int64_t;
using Name = FixedString<70>;
using Line = FixedString<80>;
using Vector3 = std::array<double, 3>;

template <class T> using PerLoad = std::array<T, nbevmx + 1>;       // loads 1 to 20
template <class T> using PerItem = std::array<T, nchrmx + 1>;       // running numbers 1 to 50
template <class T> using PerGroup = std::array<T, group_capacity + 1>; // groups 1 to 20
template <class T> using PerSubdomain = std::array<T, subdomain_last + 1>; // 0 to 10
using GroupList = std::array<Int, group_capacity>;                  // entries 1 to 20 at 0 to 19

struct GeneratorState {
  // ---- dialogue answers and derived names ----
  Name exchange_file;
  Name generic_name;
  Name storage_dir;
  Name options_file;
  bool impedance_mode = false;
  Line impedance_result_file;
  Line force_result_file;
  Name soil_file;
  Name command_file;
  Name mesh_file;
  Name field_file;
  Name reduced_model_file;
  Name load_file_template;
  Name signal_template;
  Name handover_file;
  Name freq_file;

  // ---- sub-domains and groups ----
  Int structure_subdomain = 1;
  Int subdomain_count = 2;
  Int subdomain_variant = 0;
  PerSubdomain<Line> subdomain_line{};
  PerSubdomain<Int> subdomain_group_count{};
  PerSubdomain<GroupList> subdomain_groups{};
  PerGroup<Line> group_label{};
  bool field_synthesis = false;

  // ---- interface mesh ----
  Int node_count = 0;
  GrowingTable<double> node_coords;   // 3 per node
  Int element_count = 0;
  GrowingTable<Int> element_nodes;    // 20 per element, 0 in unused slots
  GrowingTable<Int> element_group;    // one per element
  Int element_group_count = 0;
  bool control_points_present = false;
  Int control_element_count = 0;
  bool mesh_present = false;
  Int elem6_count = 0;
  Int elem8_count = 0;

  Line title;

  // ---- modal model ----
  Int static_mode_count = 0;
  Int dynamic_mode_count = 0;
  GrowingTable<double> static_modes;  // 3 per node per mode
  GrowingTable<double> dynamic_modes;
  bool static_modes_given = false;
  bool dynamic_modes_given = false;
  GrowingTable<double> static_mass;   // static by static, column after column
  GrowingTable<double> static_stiffness;
  GrowingTable<double> static_damping;
  GrowingTable<double> coupling_mass; // static rows by dynamic columns
  GrowingTable<double> coupling_stiffness;
  GrowingTable<double> coupling_damping;
  GrowingTable<double> modal_mass;    // one per dynamic mode
  GrowingTable<double> modal_stiffness;
  GrowingTable<double> modal_frequency;
  GrowingTable<double> modal_damping;
  bool reduced_model_given = false;
  bool damping_given = false;
  GrowingTable<double> static_loads;  // a column of static_mode_count per structure item
  GrowingTable<double> dynamic_loads; // a column of dynamic_mode_count per structure item
  bool generalised_loads_given = false;

  // ---- loads (1 to load_count) ----
  Int load_count = 0;
  PerLoad<Int> load_kind{};
  PerLoad<bool> load_is_time{};
  PerLoad<double> load_start_time{};
  PerLoad<double> load_duration{};
  PerLoad<double> load_time_step{};
  PerLoad<Int> load_step_count{};
  PerLoad<bool> load_is_freq{};
  PerLoad<double> load_freq_min{};
  PerLoad<double> load_freq_max{};
  PerLoad<double> load_freq_step{};
  PerLoad<Int> load_freq_count{};
  PerLoad<Int> load_structure_count{};
  PerLoad<Int> load_first_structure{};
  PerLoad<Int> load_soil_point_count{};
  PerLoad<Int> load_first_soil_point{};
  PerLoad<Int> load_fluid_point_count{};
  PerLoad<Int> load_first_fluid_point{};
  PerLoad<Vector3> load_direction{};
  Int structure_load_total = 0;
  Int soil_point_total = 0;
  Int fluid_point_total = 0;

  // ---- items, by running number within their family (1 to 50) ----
  PerItem<Int> structure_item_type{};
  PerItem<Int> soil_point_type{};
  PerItem<Int> fluid_point_type{};
  PerItem<Int> structure_item_samples{};
  PerItem<Int> soil_point_samples{};
  PerItem<Int> fluid_point_samples{};
  // nbtimx pairs (abscissa, value) per item: item p starts at (p - 1) * 2 * nbtimx.
  GrowingTable<double> structure_item_signal;
  GrowingTable<double> soil_point_signal;
  GrowingTable<double> fluid_point_signal;
  PerItem<Vector3> point_direction{};     // soil points
  // The text's one `point_position` table, kept as two so that a SOUS
  // position and a SOUF position of the same running number both survive.
  PerItem<Vector3> soil_point_position{};  // SOUS points, by soil running number
  PerItem<Vector3> fluid_point_position{}; // SOUF points, by fluid running number
  bool seismic_load_present = false;
  bool soil_source_present = false;
  bool inclined_waves = false;
  bool load_functions_given = false;
  bool load_postprocessing = false;

  // ---- options ----
  double freq_min = 0.0;
  double freq_max = 0.0;
  double freq_step = 0.0;
  Int freq_list_count = 0;
  GrowingTable<double> freq_list;
  bool surface_flag = false;
  double z0 = 0.0;
  bool command_file_wanted = true;
  Line signal_request;
  double rfic = -1.0;
  Int control_point_count = 0;
  GrowingTable<double> control_points; // 3 per point
  bool binary_flag = false;
  double allu_coefficient = 0.0;

  // ---- values set during writing ----
  Int modal_dof_count = 0;
  Int force_frequency_count = 0;
};

// The part of the state that the command-file writer reads, under the same
// member names.
using SolverCommandInput = GeneratorState;

} // namespace ssi::generator
