// Huemold: turns the bridge display's calibration profile into the monitor
// file and the three S-52 palettes the main program's colours come from.
// No arguments; the result is the exit code.
#include "profileconv/DisplayProfile.h"

int main() { return kovren::profileconv::ConvertProfileMain(); }
