/*
 * Fatal stops are thrown, not exits on the spot: whoever catches them ends the run.
 */
#include "cnstop.h"

#include "stop.h"

namespace ssi {

void cnstop(std::string_view message) { throw framed_stop(message); }

void unavailable_routine() { cnstop("non disponible sur cette version"); }

} // namespace ssi

namespace ssi {

void message_stop(std::string_view message) { throw listed_stop(message); }

} // namespace ssi
