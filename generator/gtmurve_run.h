// The generator's run: dialogue, reading, and the writers in their order.
#pragma once

namespace ssi::generator {

void run_gtmurve();

} // namespace ssi::generator
