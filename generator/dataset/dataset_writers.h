// The writers of the solver's data files, called by the run in this order,
// each on a unit that the run has opened and closes after it (the spectrum
// writer opens its own numbered files). Each takes the model, or the records
// of it that it writes, as const.
#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <string_view>

#include "generator/model/model.h"

namespace ssi::generator {

// The interface mesh: nodes and elements with their groups, eight node
// columns when every element is a six- or eight-node face, twenty otherwise.
void write_interface_mesh(int unit, const Model &model);

// The mode fields: the static modes on the structure sub-domain's groups,
// the dynamic modes on its groups after the first, then every other group
// with its description line.
void write_mode_fields(int unit, const Model &model);
// The same file, the mode tables (the largest of the run, which nothing
// reads after this file) giving their memory back as their modes are
// written, so that the file's own pages in the page cache can take it; they
// are not to be read again.
void write_mode_fields_giving_back_tables(int unit, Model &model);

// The reduced model: static matrices, then the modal values and coupling
// columns of each dynamic mode.
void write_reduced_model(int unit, const Model &model);

// The generalised loads of one load: each structure item's force on every
// static and then every dynamic mode.
void write_generalised_loads(int unit, const Model &model, const Load &load);

// Samples the tabulated function (sample_count pairs: abscissa, value) at
// the abscissas k * step, k = 0 to point_count - 1, by linear interpolation,
// zero outside the table; the values are real.
void resample_signal(std::span<const double> pairs, std::int64_t sample_count,
                     std::span<std::complex<double>> output, std::int64_t point_count, double step);

// Refuses, with a fatal stop, a load whose spectra do not fit: more than
// 5000 time steps or frequencies, or more spectrum files than the two-digit
// number allows (file_count more files after file_counter).
void check_signal_limits(const Load &load, std::int64_t file_counter, std::int64_t file_count);

// Is shown each spectrum as its file holds it: values k = 0, 1, ... at the
// frequencies k * frequency_step (the run's page takes them so).
class SpectrumObserver {
public:
  virtual void observe_spectrum(const Load &load, const ItemFamily &family, Int item_number,
                                Int file_number, std::span<const std::complex<double>> values,
                                double frequency_step) = 0;

protected:
  ~SpectrumObserver() = default;
};

// Where the spectrum files go: the unit that writes them, the name whose
// two digits become each file's number, and who is shown each spectrum.
struct SpectrumFiles {
  int unit;
  std::string_view name_template;
  SpectrumObserver *observer = nullptr;
};

// The spectrum files of the items `range` of one family of a load, one
// numbered file per item from file_counter + 1 on. Returns the file counter
// after the family's files.
Int write_signal_spectra(const SpectrumFiles &files, const Load &load, const ItemRange &range,
                         const ItemFamily &family, Int file_counter);

// The hand-over file for the post-processor, with the two counts that the
// run works out while writing: the modal unknowns of the force results and
// the frequencies of the induced forces.
void write_handover_file(int unit, const Model &model, std::int64_t modal_dof_count,
                         std::int64_t force_frequency_count);

} // namespace ssi::generator
