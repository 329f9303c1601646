// The generator's model: every value that the exchange file and the options
// file give, the dialogue answers and the names derived from them. The
// readers fill it; the writers take it, or the records of it they need, as
// const.
//
// Numbered tables (loads, items, groups, sub-domains) are indexed by the
// numbers the files give them. Value tables (coordinates, modes, matrices,
// signals) are flat and 0-based: node i at 3 * (i - 1); mode m, node i at
// 3 * (node_count * (m - 1) + i - 1); a matrix column after column with its
// row count as column length; item p's column or signal at (p - 1) times its
// length.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_string.h"
#include "base/located_error.h"
#include "growing_table.h"
#include "handover/handover.h"
#include "indexed_table.h"

namespace ssi::generator {

// Capacities of the generator. The refusal messages name some of them by
// their short names, given after each.
constexpr std::int64_t node_capacity = 5000;          // interface nodes (nodmx)
constexpr std::int64_t element_capacity = 5000;       // interface elements, all blocks (nelmx)
constexpr std::int64_t node_slots = 20;               // node slots per element
constexpr std::int64_t group_capacity = 20;           // element groups; entries of one group list
constexpr std::int64_t subdomain_last = 10;           // sub-domain indices 0 to 10
constexpr std::int64_t mode_capacity = 3000;          // static plus dynamic modes (nchmx)
constexpr std::int64_t item_capacity = 50;            // items of one family, all loads (nchrmx)
constexpr std::int64_t load_capacity = 20;            // loads (nbevmx)
constexpr std::int64_t sample_capacity = 5000;        // samples of one item's function (nbtimx)
constexpr std::int64_t frequency_capacity = 5000;     // listed frequencies (LFRE)
constexpr std::int64_t control_point_capacity = 5000; // control points (CONT)

using Int = std::int64_t;
using Name = FixedString<70>;
using Line = FixedString<80>;
using Vector3 = std::array<double, 3>;

// What a load brings to the solver run, by the item families it names, with
// the code the hand-over file carries. A load that names no family keeps
// code 0 and is handled as a seismic one.
using handover::LoadKind;

// What an item's signal gives: the word of its spectrum file's heading.
enum class SignalType : std::int64_t {
  none = 0, // no TYPE line, and no word
  displacement = 1,
  velocity = 2,
  acceleration = 3,
};

// The word of a signal type in a spectrum file's heading; an item without a
// TYPE line has none, and its heading shows blanks.
constexpr std::string_view signal_type_word(SignalType type) {
  switch (type) {
  case SignalType::displacement:
    return "DEPL";
  case SignalType::velocity:
    return "VITE";
  case SignalType::acceleration:
    return "ACCE";
  case SignalType::none:
    break;
  }
  return "    ";
}

// A load given in time: TEMP, with its duration made a whole number of steps.
// Its spectrum has step_count / 2 + 1 frequencies at the step 1 / duration.
struct TimeAxis {
  double start = 0.0;
  double duration = 0.0;
  double step = 0.0;
  Int step_count = 0;
  Int spectrum_count = 0;
  double spectrum_step = 0.0;
};

// A load given in frequency: FREQ, with its highest frequency on the grid.
struct FrequencyAxis {
  double minimum = 0.0;
  double maximum = 0.0;
  double step = 0.0;
  Int count = 0;
};

// The items of one family that a load names: running numbers first to
// first + count - 1 within the family.
struct ItemRange {
  Int first = 0;
  Int count = 0;
};

struct Load {
  LoadKind kind = LoadKind::seismic;
  bool is_time = false;
  TimeAxis time;
  bool is_freq = false;
  FrequencyAxis frequency;
  ItemRange structure_items;
  ItemRange soil_points;
  ItemRange fluid_points;
  Vector3 direction{}; // of the incident waves
  InputLine opened_at; // its TEMP or FREQ line, which a refusal of its axis names
  // The CHAR, SOLS or SOUS, and SOUF lines that gave the counts of items,
  // which a later refusal of a count names.
  InputLine structure_count_at;
  InputLine soil_count_at;
  InputLine fluid_count_at;
};

// One item of a family, by its running number.
struct Item {
  SignalType type = SignalType::none;
  Int sample_count = 0;
  Vector3 position{};  // soil and fluid source points
  Vector3 direction{}; // soil points
};

// One family of load items (structure items, soil points or fluid points):
// its items by running number 1 to 50 and their signals, each item's slot
// holding up to sample_capacity pairs (abscissa, value).
struct ItemFamily {
  static constexpr std::size_t signal_stride = 2 * sample_capacity; // doubles per item signal

  OneBased<Item, item_capacity> items;
  GrowingTable<double> signals;
  Int total = 0; // items over all loads

  // Item `number`'s whole signal slot.
  std::span<const double> signal(Int number) const {
    SSI_CHECK(number >= 1 && number <= item_capacity, "item outside its family");
    const std::size_t first = signal_stride * count_of(number - 1);
    SSI_CHECK(signals.size() >= first + signal_stride, "signal table shorter than its items");
    return signals.span().subspan(first, signal_stride);
  }
  // The first `values` doubles of item `number`'s slot, made addressable.
  std::span<double> signal_to_fill(Int number, std::size_t values) {
    SSI_CHECK(number >= 1 && number <= item_capacity && values <= signal_stride,
              "item outside its family");
    return signals.slice(signal_stride * count_of(number - 1), values);
  }
};

// The group numbers of a sub-domain, signed as the command file writes
// them (the mode-field file names them unsigned).
struct GroupList {
  std::array<Int, group_capacity> entries{};
  Int count = 0;
  std::span<const Int> listed() const {
    return std::span<const Int>(entries).first(count_of(count));
  }
};

// How the sub-domains were set: structure and layered soil (ISS, and after
// every element block), with a fluid as well (ISSF), or a count of them
// (NDOM), the ones after the soil empty.
enum class SubdomainVariant : std::int64_t {
  soil = 0,
  soil_and_fluid = 1,
  numbered = 2,
};

struct Subdomain {
  Line description; // the solver's line for it: "KCM", "STRAtifie", ...
  GroupList groups;
};

// The dialogue's answers, which the command-line options give as well.
struct Answers {
  Name exchange_file;
  Name generic_name;
  Name storage_dir;
  Name options_file;
  bool impedance_mode = false;
  Line impedance_result_file;
  Line force_result_file;
  Name soil_file;
};

struct Model {
  // ---- dialogue answers and derived names ----
  Answers answers;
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
  SubdomainVariant subdomain_variant = SubdomainVariant::soil;
  IndexedTable<Subdomain, 0, subdomain_last> subdomains;
  OneBased<Line, group_capacity> group_labels;
  bool field_synthesis = false;

  // ---- interface mesh ----
  Int node_count = 0;
  GrowingTable<double> node_coords; // 3 per node
  Int element_count = 0;
  GrowingTable<Int> element_nodes; // 20 per element, 0 in unused slots
  GrowingTable<Int> element_group; // one per element
  Int element_group_count = 0;
  bool control_points_present = false;
  Int control_element_count = 0;
  bool mesh_present = false;
  Int six_node_face_count = 0;
  Int eight_node_face_count = 0;

  Line title;

  // ---- modal model ----
  Int static_mode_count = 0;
  Int dynamic_mode_count = 0;
  GrowingTable<double> static_modes; // 3 per node per mode
  GrowingTable<double> dynamic_modes;
  bool static_modes_given = false;
  bool dynamic_modes_given = false;
  GrowingTable<double> static_mass; // static by static, column after column
  GrowingTable<double> static_stiffness;
  GrowingTable<double> static_damping;
  GrowingTable<double> coupling_mass; // static rows by dynamic columns
  GrowingTable<double> coupling_stiffness;
  GrowingTable<double> coupling_damping;
  GrowingTable<double> modal_mass; // one per dynamic mode
  GrowingTable<double> modal_stiffness;
  GrowingTable<double> modal_frequency;
  GrowingTable<double> modal_damping;
  bool reduced_model_given = false;
  bool damping_given = false;
  GrowingTable<double> static_loads;  // a column of static_mode_count per structure item
  GrowingTable<double> dynamic_loads; // a column of dynamic_mode_count per structure item
  bool generalised_loads_given = false;

  // ---- loads (1 to load_count) and their items ----
  Int load_count = 0;
  OneBased<Load, load_capacity> loads;
  ItemFamily structure_items;
  ItemFamily soil_points;
  ItemFamily fluid_points;
  bool seismic_load_present = false;
  bool soil_source_present = false;
  bool inclined_waves = false;
  bool load_functions_given = false;
  bool load_postprocessing = false;

  // ---- options ----
  // The FREQ range: lowest, highest and step. Its count is worked out where
  // the range is used, once its step is known to be positive.
  FrequencyAxis frequency_range;
  InputLine frequency_range_at; // the options' FREQ line, when there is one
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
};

} // namespace ssi::generator
