#include "ptmurve_run.h"
#include "stop.h"

int main() { return ssi::run_program(ssi::postproc::run_ptmurve); }
