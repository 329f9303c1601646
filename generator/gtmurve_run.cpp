#include "gtmurve_run.h"

namespace ssi::generator {

void run_gtmurve() {}

} // namespace ssi::generator
