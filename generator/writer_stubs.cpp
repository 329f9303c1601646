// STUBS: placeholders for the writers that later issues build. Each does
// nothing, so that the driver runs every step of the run (opening and
// closing each file in its place). Replace this file, writer by writer.
#include "writers.h"

namespace ssi::generator {

void wrmvol(std::span<const double>, std::span<const std::int64_t>,
            std::span<const std::int64_t>, std::int64_t, std::int64_t, int, std::int64_t) {}

void wrchp(std::span<const double>, std::span<const double>, std::int64_t, std::int64_t,
           std::int64_t, bool, bool, int, std::int64_t, std::int64_t,
           std::span<const std::int64_t>, std::int64_t, std::span<const Line>, bool) {}

void wrcraig(std::span<const double>, std::span<const double>, std::span<const double>,
             std::span<const double>, std::span<const double>, std::span<const double>,
             std::span<const double>, std::span<const double>, std::span<const double>,
             std::span<const double>, std::int64_t, std::int64_t, bool, int) {}

void wrforc(std::span<const double>, std::span<const double>, std::int64_t, std::int64_t,
            std::int64_t, std::int64_t, int) {}

void wrtabu(int, double, double, std::int64_t, double, bool, double, double, std::int64_t &,
            double &, bool, std::int64_t, std::int64_t, std::span<const std::int64_t>,
            std::string_view, std::span<const double>, std::span<const std::int64_t>,
            std::int64_t, std::int64_t &) {}

void wrhand(int, std::string_view, std::int64_t, std::int64_t, std::span<const std::int64_t>,
            std::span<const std::int64_t>, std::span<const std::int64_t>,
            std::span<const std::int64_t>, std::span<const Vector3>, std::span<const bool>,
            std::span<const std::int64_t>, std::int64_t, std::int64_t, bool,
            std::span<const std::int64_t>, std::int64_t, std::string_view, std::int64_t, bool) {}

} // namespace ssi::generator
