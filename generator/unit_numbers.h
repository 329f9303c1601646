// Every unit number of gtmurve's run, in one place: the files it reads and
// writes are opened on these units, and a diagnostic names the unit. Units
// 0, 5 and 6 are the standard streams (files/units.h).
#pragma once

namespace ssi::generator {

// The transform's factor report, which nothing opens by name: fort.7 in the
// working directory.
constexpr int fft_report_unit = 7;
// The exchange file, then the options file.
constexpr int input_unit = 10;
constexpr int mesh_unit = 11;
constexpr int field_unit = 12;
constexpr int reduced_model_unit = 13;
constexpr int signal_unit = 15;
constexpr int handover_unit = 16;
constexpr int load_file_unit = 17;
constexpr int command_unit = 18;
// The layered-soil file, and the copy of it beside the command file.
constexpr int soil_unit = 19;
constexpr int soil_copy_unit = 39;
constexpr int freq_unit = 20;
// The page of --report, which no other file of the run uses.
constexpr int page_unit = 41;

} // namespace ssi::generator
