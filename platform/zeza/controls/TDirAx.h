// The folder list: the current folder's path (one row per folder from the
// root down) and its subfolders below, indented. A click on a row makes
// that folder the current one and raises OnChange; the wheel scrolls.
// Folders whose names start with '.' are not listed.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/TControl.h"
#include "platform/zeza/controls/AxControl.h"

namespace kovren::zeza {

class IDirAx : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{1E2B6A41-7C3D-4E58-9F0A-6B1C2D3E4F50}");
  virtual HRESULT GetPath(std::u16string* path) = 0;
  // E_INVALIDARG for a path that is no folder (the current one stays).
  virtual HRESULT SetPath(const std::u16string& path) = 0;

 protected:
  ~IDirAx() = default;
};

class TDirAx : public AxControl {
 public:
  explicit TDirAx(vcl::TComponent* owner);

  const std::string& Path() const { return path_; }
  // False (nothing changes) for a path that is no folder. OnChange is raised
  // when the current folder changes.
  bool SetPath(const std::string& path);
  vcl::TNotifyEvent OnChange;

  struct Row {
    std::string folder;  // full path
    std::string text;    // what is shown
    int level = 0;       // indentation
    bool current = false;
  };
  const std::vector<Row>& Rows() const { return rows_; }
  int TopRow() const { return top_; }
  // The row at a client position; -1 when none.
  int RowAt(int y);

 protected:
  com::ComPtr<com::IUnknown> MakeInterface() override;
  void Paint() override;
  void DoMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  bool DoMouseWheel(vcl::TShiftState shift, int delta, vcl::TPoint pos) override;

 private:
  void Rebuild();
  void KeepCurrentVisible();
  std::string path_;
  std::vector<Row> rows_;
  int top_ = 0;
};

}  // namespace kovren::zeza
