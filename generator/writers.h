// The writers of the solver's data files, called by the driver in the order
// of the run, each on a unit that the driver has opened and closes after it.
// Per-load tables are indexed 1 to 20 and per-item tables 1 to 50 (slot 0
// unused); value tables are flat at the offsets of generator_state.h.
#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <string_view>

#include "command_writer.h"
#include "generator_state.h"

namespace ssi::generator {

// Interface mesh file; node_columns is 8 or 20.
void wrmvol(std::span<const double> node_coords, std::span<const std::int64_t> element_nodes,
            std::span<const std::int64_t> element_group, std::int64_t element_count,
            std::int64_t node_count, int unit, std::int64_t node_columns);

// Mode-field file; groups are the first group_count entries of the structure
// sub-domain's list; group_label is indexed 1 to 20.
void wrchp(std::span<const double> static_modes, std::span<const double> dynamic_modes,
           std::int64_t static_mode_count, std::int64_t dynamic_mode_count,
           std::int64_t node_count, bool static_modes_given, bool dynamic_modes_given, int unit,
           std::int64_t subdomain_variant, std::int64_t group_count,
           std::span<const std::int64_t> groups, std::int64_t element_group_count,
           std::span<const Line> group_label, bool control_points_present);

// Reduced-model file.
void wrcraig(std::span<const double> static_mass, std::span<const double> static_stiffness,
             std::span<const double> coupling_mass, std::span<const double> coupling_stiffness,
             std::span<const double> modal_mass, std::span<const double> modal_stiffness,
             std::span<const double> modal_frequency, std::span<const double> modal_damping,
             std::span<const double> static_damping, std::span<const double> coupling_damping,
             std::int64_t static_mode_count, std::int64_t dynamic_mode_count, bool damping_given,
             int unit);

// One generalised-load file: the structure items first_structure to
// first_structure + structure_count - 1.
void wrforc(std::span<const double> dynamic_loads, std::span<const double> static_loads,
            std::int64_t static_mode_count, std::int64_t dynamic_mode_count,
            std::int64_t first_structure, std::int64_t structure_count, int unit);

// Samples the tabulated function (sample_count pairs: abscissa, value) at
// the abscissas k * step, k = 0 to point_count - 1, by linear interpolation,
// zero outside the table; the values are real.
void rsampl(std::span<const double> pairs, std::int64_t sample_count,
            std::span<std::complex<double>> output, std::int64_t point_count, double step);

// Refuses, with a fatal stop, a load whose spectra do not fit: more than
// 5000 time steps or frequencies, or more spectrum files than the two-digit
// number allows (file_count more files after file_counter).
void check_signal_limits(std::int64_t step_count, bool is_time, std::int64_t freq_count,
                         std::int64_t file_counter, std::int64_t file_count);

// The spectrum files of one family of one load; opens and closes its own
// files on the unit. freq_count and freq_step are set for a load given in
// time; file_counter runs on. Tables by running number (1 to 50); signals
// hold signal_length pairs per item.
void wrtabu(int unit, double start_time, double duration, std::int64_t step_count,
            double time_step, bool is_time, double freq_min, double freq_max,
            std::int64_t &freq_count, double &freq_step, bool is_freq, std::int64_t first,
            std::int64_t count, std::span<const std::int64_t> type_codes,
            std::string_view signal_template, std::span<const double> signals,
            std::span<const std::int64_t> sample_counts, std::int64_t signal_length,
            std::int64_t &file_counter);

// Hand-over file for the post-processor. Per-load tables indexed 1 to 20, point
// directions by soil running number 1 to 50.
void wrhand(int unit, std::string_view generic_name, std::int64_t static_mode_count,
            std::int64_t dynamic_mode_count, std::span<const std::int64_t> load_structure_count,
            std::span<const std::int64_t> load_soil_point_count,
            std::span<const std::int64_t> load_fluid_point_count,
            std::span<const std::int64_t> load_step_count,
            std::span<const Vector3> point_direction, std::span<const bool> load_is_freq,
            std::span<const std::int64_t> load_freq_count, std::int64_t load_count,
            std::int64_t control_element_count, bool inclined_waves,
            std::span<const std::int64_t> load_kind, std::int64_t modal_dof_count,
            std::string_view force_result_file, std::int64_t force_frequency_count,
            bool load_postprocessing);

} // namespace ssi::generator
