// The post-processor's run: dialogue, hand-over file, sections, result files.
#pragma once

namespace ssi::postproc {

void run_ptmurve();

} // namespace ssi::postproc
