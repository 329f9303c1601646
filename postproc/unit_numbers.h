// Every unit number of ptmurve's run, in one place: the files it reads and
// writes are opened on these units, and a diagnostic names the unit. Units
// 0, 5 and 6 are the standard streams (files/units.h).
#pragma once

#include <array>

namespace ssi::postproc {

// A load's response file, then its force file.
constexpr int output_unit = 10;
// The solver's modal results and control-point results of a section, one
// unit for each of displacement, velocity and acceleration.
constexpr std::array<int, 3> modal_units{11, 12, 13};
constexpr std::array<int, 3> point_units{21, 22, 23};
constexpr int handover_unit = 14;
constexpr int force_unit = 24;
// The page of --report, which no other file of the run uses.
constexpr int page_unit = 41;

} // namespace ssi::postproc
