#include "base/cnstop.h"
#include "fft.h"
#include "set_up.h"

namespace ssi::fft {
namespace {
// The spectrum writer selects 6, the built-in transform, before its set-ups.
std::int64_t backend_selector = 6;
} // namespace

void select_transform_backend(std::int64_t selector) { backend_selector = selector; }
std::int64_t selected_transform_backend() { return backend_selector; }

namespace detail {

bool is_external_backend(std::int64_t selector) {
  switch (selector) {
  case 2:
  case 5:
  case 7:
  case 10:
  case 11:
  case 12:
    return true;
  default:
    return false;
  }
}

void external_backend_setup() { unavailable_routine(); }

} // namespace detail
} // namespace ssi::fft
