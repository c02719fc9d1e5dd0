/*
 * Turns the current folder's path into a flat list of rows, ancestors first and subfolders after,
 * then draws, scrolls and hit-tests that list. Clicks and the COM interface both go through
 * SetPath, which normalizes the path, rereads the disk and raises OnChange if the path differs.
 * Painting and mouse handling share the rows, the first visible row and the medium font's row
 * height, so a change to the row geometry must be made in each of them.
 */
#include "platform/zeza/controls/TDirAx.h"

#include <algorithm>
#include <filesystem>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCanvas.h"

namespace kovren::zeza {

namespace fs = std::filesystem;

namespace {

constexpr int kIndent = 12;

class DirAxInterface final : public AxInterface<TDirAx, IDirAx> {
 public:
  using AxInterface::AxInterface;
  HRESULT GetPath(std::u16string* path) override {
    if (!path) return E_POINTER;
    if (!Control()) return E_UNEXPECTED;
    *path = util::Utf8ToUtf16(Control()->Path());
    return S_OK;
  }
  HRESULT SetPath(const std::u16string& path) override {
    if (!Control()) return E_UNEXPECTED;
    return Control()->SetPath(util::Utf16ToUtf8(path)) ? S_OK : E_INVALIDARG;
  }
};

}  // namespace

TDirAx::TDirAx(vcl::TComponent* owner) : AxControl(owner) {}

com::ComPtr<com::IUnknown> TDirAx::MakeInterface() {
  return MakeLinkedInterface<DirAxInterface>(this);
}

bool TDirAx::SetPath(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !fs::is_directory(path, ec)) return false;
  std::string normal = fs::absolute(path, ec).lexically_normal().string();
  // lexically_normal keeps a trailing slash: "/data/x/../enc/" arrives as "/data/enc/" and leaves
  // as "/data/enc". With the slash, the last filename would be empty and the same folder would
  // count as changed. The root "/" is kept.
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  bool changed = normal != path_;
  path_ = normal;
  // Runs for an unchanged path too, so setting the current folder again rereads its subfolders
  // without raising OnChange.
  Rebuild();
  Invalidate();
  if (changed && OnChange) OnChange(this);
  return true;
}

void TDirAx::Rebuild() {
  rows_.clear();
  fs::path p(path_);
  std::vector<fs::path> chain;
  for (fs::path q = p; !q.empty(); q = q.parent_path()) {
    chain.push_back(q);
    // The root is its own parent, so q would never become empty for an absolute path.
    if (q == q.parent_path()) break;
  }
  std::reverse(chain.begin(), chain.end());
  int level = 0;
  for (const fs::path& q : chain) {
    std::string name = q == q.root_path() ? q.string() : q.filename().string();
    rows_.push_back({q.string(), name, level++, q == p});
  }
  std::vector<std::string> subs;
  std::error_code ec;
  for (fs::directory_iterator it(p, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    std::string name = it->path().filename().string();
    // The separate error code lets an entry that cannot be queried be skipped without ending the
    // listing.
    if (!name.empty() && name[0] != '.' && it->is_directory(e2)) subs.push_back(name);
  }
  if (ec) util::OutputDebugString("folder list: cannot list \"" + path_ + "\": " + ec.message());
  std::sort(subs.begin(), subs.end(), [](const std::string& a, const std::string& b) {
    return util::AnsiCompareText(a, b) < 0;
  });
  // level is now one past the current folder's: for "/data/enc" the path takes levels 0 to 2 and
  // the subfolders get 3.
  for (const std::string& s : subs) rows_.push_back({(p / s).string(), s, level, false});
  KeepCurrentVisible();
}

void TDirAx::KeepCurrentVisible() {
  int h = std::max(1, RowHeight(MediumFont()));
  int visible = std::max(1, static_cast<int>(ClientHeight) / h);
  int current = 0;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].current) current = static_cast<int>(i);
  if (current < top_) top_ = current;
  // With 10 visible rows and current row 12, top_ becomes 3, which puts that row last in view.
  if (current >= top_ + visible) top_ = current - visible + 1;
  top_ = std::clamp(top_, 0, std::max(0, static_cast<int>(rows_.size()) - visible));
}

int TDirAx::RowAt(int y) {
  int h = std::max(1, RowHeight(MediumFont()));
  if (y < 0) return -1;
  int i = top_ + y / h;
  return i < static_cast<int>(rows_.size()) ? i : -1;
}

void TDirAx::Paint() {
  vcl::TRect client = ClientRect;
  Fill(client, AXC_BACKGROUND);
  int h = RowHeight(MediumFont());
  int y = 0;
  for (size_t i = static_cast<size_t>(top_); i < rows_.size() && y < client.Bottom; ++i, y += h) {
    const Row& r = rows_[i];
    int x = 4 + r.level * kIndent;
    if (r.current) Fill(vcl::TRect(0, y, client.Right, y + h), AXC_SELECTED_BACKGROUND);
    // A folder mark: a small box in the line colour.
    Fill(vcl::TRect(x, y + h / 2 - 3, x + 8, y + h / 2 + 3), AXC_LINES);
    UseFont(MediumFont(), r.current ? AXC_SELECTED_TEXT : AXC_TEXT);
    Canvas->Brush->Style = vcl::bsClear;
    Canvas->TextOut(x + 12, y + 2, r.text);
  }
}

void TDirAx::DoMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  AxControl::DoMouseDown(button, shift, x, y);
  if (button != vcl::mbLeft) return;
  int i = RowAt(y);
  // The argument refers into rows_, which Rebuild clears, so SetPath must not read it after that
  // call.
  if (i >= 0) SetPath(rows_[static_cast<size_t>(i)].folder);
}

bool TDirAx::DoMouseWheel(vcl::TShiftState shift, int delta, vcl::TPoint pos) {
  AxControl::DoMouseWheel(shift, delta, pos);
  int h = std::max(1, RowHeight(MediumFont()));
  int visible = std::max(1, static_cast<int>(ClientHeight) / h);
  // A delta of 240 moves the list up two rows, and the clamp stops at either end.
  top_ = std::clamp(top_ - delta / 120, 0, std::max(0, static_cast<int>(rows_.size()) - visible));
  Invalidate();
  return true;
}

}  // namespace kovren::zeza
