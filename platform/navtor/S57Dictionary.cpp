/*
 * Builds a temporary folder with extended copies of four S-57 dictionary files and points GDAL's
 * S57_CSV option at it. PrepareS57Dictionary runs the work once per process through a once flag;
 * the outcome stays in one shared record, from which every call answers. The option changes only
 * after all four copies are written, so a failed run leaves GDAL's setting as it was.
 */
#include "platform/navtor/S57Dictionary.h"

#include <cpl_conv.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/util/FileIo.h"

namespace sdk::gdb::senc {

namespace {

// Rows appended to GDAL's files. The overlay classes carry the attributes
// notices use; ENCAFF is a string attribute (cell names separated by
// blanks, commas or semicolons).
constexpr const char* kExtraClasses[] = {
    "21384,AIO no information,aionin,ENCAFF;NOBJNM;OBJNAM;,INFORM;NINFOM;NTXTDS;PICREP;"
    "SCAMAX;SCAMIN;TXTDSC;,RECDAT;RECIND;SORDAT;SORIND;,G,Point;Line;Area;",
    "21385,AIO temporary notice,aiotmp,ENCAFF;NOBJNM;OBJNAM;,INFORM;NINFOM;NTXTDS;PICREP;"
    "SCAMAX;SCAMIN;TXTDSC;,RECDAT;RECIND;SORDAT;SORIND;,G,Point;Line;Area;",
    "21386,AIO preliminary notice,aioprl,ENCAFF;NOBJNM;OBJNAM;,INFORM;NINFOM;NTXTDS;PICREP;"
    "SCAMAX;SCAMIN;TXTDSC;,RECDAT;RECIND;SORDAT;SORIND;,G,Point;Line;Area;",
};
constexpr const char* kExtraAttributes[] = {"22284,ENC affected,ENCAFF,S,F"};

// A non-empty folder means success; otherwise error says which step failed.
struct Prepared {
  std::once_flag once;
  std::string folder;
  std::string error;
};

Prepared& State() {
  static Prepared p;
  return p;
}

void Prepare(Prepared& p) {
  const char* files[] = {"s57objectclasses.csv", "s57attributes.csv", "s57expectedinput.csv",
                         "s57agencies.csv"};
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR gives /tmp/navtor-s57-XXXXXX. mkdtemp overwrites the six X characters
  // in place, hence the writable, zero-terminated copy.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/navtor-s57-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  if (!::mkdtemp(buf.data())) {
    p.error = "cannot make a folder for the S-57 dictionary in " + pattern;
    return;
  }
  std::string folder = buf.data();
  // A dictionary another part of the process prepared already (the chart
  // kernel's supplier classes) is extended rather than replaced.
  const char* current = CPLGetConfigOption("S57_CSV", nullptr);
  const std::string base = current && *current ? current : "";
  for (const char* name : files) {
    const std::string chained = base.empty() ? std::string() : base + "/" + name;
    // With S57_CSV already set to /a, the source is /a/s57attributes.csv and GDAL's own search is
    // not tried, so a file absent there fails the run.
    const char* found = base.empty() ? CPLFindFile("gdal", name) : chained.c_str();
    std::string text;
    if (!found || !kovren::util::ReadFileString(found, text)) {
      p.error = std::string("GDAL's S-57 dictionary file ") + name + " was not found";
      return;
    }
    // Without a final newline the first added row would join the file's last row.
    if (!text.empty() && text.back() != '\n') text += '\n';
    std::string_view n(name);
    if (n == "s57objectclasses.csv")
      for (const char* row : kExtraClasses) text += std::string(row) + "\n";
    if (n == "s57attributes.csv")
      for (const char* row : kExtraAttributes) text += std::string(row) + "\n";
    if (!kovren::util::WriteFileAtomic(folder + "/" + name, text)) {
      p.error = folder + "/" + name + ": cannot be written";
      return;
    }
  }
  p.folder = folder;
  CPLSetConfigOption("S57_CSV", folder.c_str());
  // State() was constructed before this registration, so exit runs the handler before destroying
  // the record, and folder is still readable.
  std::atexit([] {
    // The copies live as long as the process.
    const std::string& dir = State().folder;
    for (const char* name : {"s57objectclasses.csv", "s57attributes.csv", "s57expectedinput.csv",
                             "s57agencies.csv"})
      ::unlink((dir + "/" + name).c_str());
    ::rmdir(dir.c_str());
  });
}

}  // namespace

kovren::util::Result<std::string> PrepareS57Dictionary() {
  Prepared& p = State();
  // Prepare reports failure by returning normally, which also completes the flag: later calls
  // repeat the stored error and do not retry. Concurrent first callers wait here until the record
  // is filled.
  std::call_once(p.once, [&p] { Prepare(p); });
  if (p.folder.empty()) return kovren::util::MakeError(p.error);
  return p.folder;
}

}  // namespace sdk::gdb::senc
