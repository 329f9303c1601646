// The post-processor's run: the dialogue, the hand-over file, every load and
// its sections, and the response and force files of each load.
#pragma once

namespace ssi::postproc {

void run_ptmurve();

} // namespace ssi::postproc
