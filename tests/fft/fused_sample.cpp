// A multiply-add that the compiler fuses when told to: the object the check
// for fused instructions must refuse.
double fused_sample(double a, double b, double c) { return a * b + c; }
