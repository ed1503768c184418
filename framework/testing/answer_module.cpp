// A module with one entry, for the tests of module loading (framework/program_module_test.cpp).
extern "C" int TallyvaneTestAnswer() { return 42; }
