#include "app/ui/Program.h"

int main(int argc, char** argv) { return tb::RunProgram(argc, argv); }
