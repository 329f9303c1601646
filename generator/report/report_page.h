// The page of a generator run (--report FILE): the record of the run (its
// answers and every file read and written, with its size and SHA-256), what
// was read, and the amplitude spectra of every load's signals as the
// spectrum files hold them, against the options' band of frequencies. The
// spectra are taken while they are written, each reduced at once to what the
// plot's pixel columns show, so the page and the memory it needs stay small
// whatever the run; each file is digested on a thread of the page's own from
// the moment it is opened for reading or its writing ends.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "generator/dataset/dataset_writers.h"
#include "generator/model/model.h"
#include "report/file_digests.h"

namespace ssi::generator {

class RunPage final : public SpectrumObserver {
public:
  // Made before the run reads its first file: from here on the files are
  // watched.
  explicit RunPage(const Model &model);
  RunPage(const RunPage &) = delete;
  RunPage &operator=(const RunPage &) = delete;
  ~RunPage();

  void observe_spectrum(const Load &load, const ItemFamily &family, Int item_number,
                        Int file_number, std::span<const std::complex<double>> values,
                        double frequency_step) override;

  // Writes the page as a staged file: it reaches its name with the run's
  // other files. Called once every other file of the run has been written.
  void write(std::string_view file_name);

private:
  struct LoadSpectra;
  const Model &model_;
  std::int64_t time_;
  report::FileDigests digests_;
  std::vector<std::unique_ptr<LoadSpectra>> loads_; // by load number - 1, as spectra come
};

} // namespace ssi::generator
