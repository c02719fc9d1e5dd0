// The kernel's cell verifiers (see platform/zeza/CellVerifier.h for the
// protocol): built twice, VerifyCellStandard with every check and
// VerifyCellSimple (KOVREN_SIMPLE_VERIFIER) with the structure only.
//   VerifyCell <cell file>      VerifyCell - <cell name>   (cell on stdin)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/zeza/CellVerifier.h"

int main(int argc, char** argv) {
#ifdef KOVREN_SIMPLE_VERIFIER
  const bool full = false;
#else
  const bool full = true;
#endif
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <cell file> | %s - <cell name>\n", argv[0], argv[0]);
    return 2;
  }
  std::string arg = argv[1];
  std::string name = arg == "-" ? (argc > 2 ? argv[2] : "(stdin)") : arg;
  std::string bytes;
  if (arg == "-") {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    std::ifstream in(arg, std::ios::binary);
    if (!in) {
      std::printf("error: %s cannot be opened\n", arg.c_str());
      return 2;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  int errors = 0;
  auto messages = kovren::zeza::CheckCellStructure(bytes, full, errors);
  bool warnings = false;
  for (const auto& m : messages) {
    std::printf("%s: %s\n", name.c_str(), m.c_str());
    if (m.rfind("warning:", 0) == 0) warnings = true;
  }
  return errors ? 2 : warnings ? 1 : 0;
}
