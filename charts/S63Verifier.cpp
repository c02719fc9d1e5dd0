// The chart kernel's controls of the chart loader: the choice of the S-57
// verifier (the simple and the standard verifier take turns at the path
// registered with the kernel) and the folder list's fonts and colours.
#include <filesystem>

#include "charts/S63Manager.h"
#include "platform/util/DebugOutput.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/CellVerifier.h"

namespace kovren {

namespace fs = std::filesystem;

namespace {

constexpr uintmax_t kSimpleVerifierBelow = 80'000;

// Copies `from` over `to` through a temporary file and a rename, keeping
// the file's permissions (the verifier must stay executable).
bool CopyInPlace(const std::string& from, const std::string& to) {
  std::error_code ec;
  const std::string temp = to + ".tmp";
  fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temp, to, ec);
  if (ec) {
    fs::remove(temp, ec);
    util::OutputDebugString("<S63Manager::SelectVerifier> " + from + " -> " + to + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace

namespace {

com::ComPtr<zeza::IAppearanceAX> AppearanceOf(com::IUnknown* control) {
  com::ComPtr<zeza::IAppearanceAX> appearance;
  void* raw = nullptr;
  if (control && SUCCEEDED(control->QueryInterface(zeza::IAppearanceAX::iid, &raw)) && raw)
    appearance.Attach(static_cast<zeza::IAppearanceAX*>(raw));
  return appearance;
}

}  // namespace

bool S63Manager::ApplyDirListFonts(com::IUnknown* control) const {
  auto appearance = AppearanceOf(control);
  return appearance && SUCCEEDED(appearance->SetFonts(DirListFonts[0], DirListFonts[1], DirListFonts[2]));
}

void S63Manager::SetControlColours(com::IUnknown* control, const std::vector<uint32_t>& colours) const {
  if (colours.size() < zeza::AXC_COUNT) return;
  if (auto appearance = AppearanceOf(control)) appearance->SetColours(colours.data(), zeza::AXC_COUNT);
}

bool S63Manager::IsSimpleVerifierInstalled() const {
  auto v = zeza::RegisteredCellVerifier();
  std::error_code ec;
  if (!v) return false;
  const auto size = fs::file_size(*v, ec);
  return !ec && size < kSimpleVerifierBelow;
}

bool S63Manager::HasSimpleVerifierCopy() const {
  std::error_code ec;
  return fs::is_regular_file(folder_ + "/simple.dat", ec);
}

bool S63Manager::HasStandardVerifierCopy() const {
  auto v = zeza::RegisteredCellVerifier();
  std::error_code ec;
  return v && fs::is_regular_file(*v + ".standard", ec);
}

bool S63Manager::SelectVerifier(bool simple) {
  auto registered = zeza::RegisteredCellVerifier();
  if (!registered) return false;
  std::error_code ec;
  const bool present = fs::is_regular_file(*registered, ec);
  if (present && IsSimpleVerifierInstalled() == simple) return true;
  const std::string simpleCopy = folder_ + "/simple.dat";
  const std::string standardCopy = *registered + ".standard";
  const std::string& wanted = simple ? simpleCopy : standardCopy;
  const std::string& save = simple ? standardCopy : simpleCopy;
  if (!fs::is_regular_file(wanted, ec)) return false;
  if (present && !CopyInPlace(*registered, save)) return false;
  return CopyInPlace(wanted, *registered);
}

}  // namespace kovren
