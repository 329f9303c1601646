#include "gtmurve_run.h"
#include "stop.h"

int main() { return ssi::run_program(ssi::generator::run_gtmurve); }
