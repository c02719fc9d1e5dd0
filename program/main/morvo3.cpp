// morvo3: the main program.
#include <string>

#include "platform/vcl/TApplication.h"
#include "platform/win/TimeZone.h"
#include "sensors/OutputThreads.h"
#include "program/ProgramEntry.h"

int main(int argc, char** argv) {
  // The ship's time zone before any thread starts: every local time of the
  // program follows it.
  kovren::win::ApplyProgramTimeZone();
  std::string commandLine;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) commandLine += ' ';
    commandLine += argv[i];
  }
  const int result = kovren::WinMain(commandLine);
  kovren::vcl::Application->Finalize();
  // The output threads end with the program, after the window that fed them.
  kovren::StopOutputThreads();
  return result;
}
