#include "ptmurve_run.h"

namespace ssi::postproc {

void run_ptmurve() {}

} // namespace ssi::postproc
