// The one keyword loop that reads the exchange file and then the options
// file on unit 10 into the generator model.
#pragma once

#include "generator/model/model.h"
#include "generator/unit_numbers.h"

namespace ssi::generator {

// Called with the exchange file open on unit 10; returns when the options
// file has been read to its end, with unit 10 closed.
void read_keyword_files(Model &model);

} // namespace ssi::generator
