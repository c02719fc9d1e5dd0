#include "tools/TBrgList.h"

#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/WinUser.h"

namespace kovren {

TBrgList* BrgList = nullptr;

TBrgList::TBrgList(vcl::TComponent* Owner) : vcl::TForm(Owner) { BearingTable.clear(); }

std::string BearingListPath() { return util::ProgramPath("\\Log\\bearings.csv"); }

int TBrgList::LoadBearings(bool atStartUp, const std::string& path) {
  BearingTable.clear();
  NextId = 0;
  SelectedIndex = -1;
  std::string text;
  const std::string file = atStartUp ? BearingListPath() : path;
  if (file.empty() || !util::ReadFileString(file, text)) return 0;
  BearingCsvRead read = ReadBearingCsv(text, !atStartUp, 0);
  if (!read.headerOk) {
    ::MessageBox(0, "Error in bearing list file format, unable to load the file", "Brisca", MB_OK);
    return 0;
  }
  for (const std::string& why : read.skipped) util::OutputDebugString("<LoadBearings> " + file + " " + why);
  BearingTable = std::move(read.lines);
  NextId = static_cast<int32_t>(BearingTable.size());
  SelectedIndex = static_cast<int32_t>(BearingTable.size()) - 1;
  return static_cast<int>(BearingTable.size());
}

bool TBrgList::SaveCsv(bool all, const std::string& path) {
  const std::string file = all ? BearingListPath() : path;
  if (file.empty()) return false;
  const util::FileResult r = util::WriteFileAtomic(file, FormatBearingCsv(BearingTable, !all));
  if (!r.ok()) util::OutputDebugString("<SaveCsv> " + r.message);
  return r.ok();
}

bool TBrgList::WriteListing(const std::string& path) {
  if (BearingTable.empty()) return false;
  const util::FileResult r = util::WriteFileAtomic(path, FormatBearingListing(BearingTable, util::Now()));
  if (!r.ok()) util::OutputDebugString("<WriteListing> " + r.message);
  return r.ok();
}

}  // namespace kovren
