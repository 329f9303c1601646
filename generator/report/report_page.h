// The page of a generator run (--report FILE): what was read, what was
// written with the size of each file, and the amplitude spectra of every
// load's signals as the spectrum files hold them. The spectra are taken while
// they are written, each reduced at once to what the plot's pixel columns
// show, so the page and the memory it needs stay small whatever the run.
#pragma once

#include <complex>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "dataset/dataset_writers.h"
#include "model/model.h"

namespace ssi::generator {

class RunPage final : public SpectrumObserver {
public:
  explicit RunPage(const Model &model);
  ~RunPage();

  void observe_spectrum(const Load &load, const ItemFamily &family, Int item_number,
                        Int file_number, std::span<const std::complex<double>> values,
                        double frequency_step) override;

  // Writes the page as a staged file: it reaches its name with the run's
  // other files. Called once every other file of the run has been written.
  void write(std::string_view file_name) const;

private:
  struct LoadSpectra;
  const Model &model_;
  std::vector<std::unique_ptr<LoadSpectra>> loads_; // by load number - 1
};

} // namespace ssi::generator
