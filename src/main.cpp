#include "program.h"

int main(int argc, char** argv) { return tavo::runProgram(argc, argv); }
