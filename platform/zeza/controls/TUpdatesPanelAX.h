// The updates panel: the databases to choose from, a folder list for the
// folder of S-57 files, an "Apply S-57 updates" button and the result of
// the last application (the cells updated and the objects they changed).
// The host answers OnDatabaseChanged by handing over the chosen database
// (set_pIUpdatesDatabase); "Apply" then applies the folder's update files
// and base cells to that database (CellUpdates.h).
//
// Events: OnDatabaseChanged (name); OnNotify (0 updates applied: the host
// reloads the database; 1 a remark, VT_BSTR); OnS57Updates (the number of
// cells updated, -1 when nothing was done, or a negative HRESULT); OnS57UpdatesProgress
// (UpdateApplyState, the answer 0 continue / 1 skip / 2 stop for states 2
// and 8, a text, the cell); OnGoToFrame (an object's key as GUID text,
// when the user clicks a changed object).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/Variant.h"
#include "platform/zeza/CellUpdates.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/controls/AxControl.h"
#include "platform/zeza/controls/TDirAx.h"

namespace kovren::zeza {

class IUpdatesPanelAX : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{5B0C9D72-1A3E-4F86-B2C4-7E9D1F0A3B61}");
  // Names separated by ';' (empty names are dropped).
  virtual HRESULT SetDatabaseList(const std::u16string& names) = 0;
  virtual HRESULT GetDatabaseList(std::u16string* names) = 0;
  // The database to update: an object answering IGeoDatabaseCompanion
  // (bound) or IGeoDatabase of this kernel. E_INVALIDARG for another.
  virtual HRESULT set_pIUpdatesDatabase(com::IUnknown* database) = 0;
  // Stops an application after its current cell.
  virtual HRESULT Cancel() = 0;
  // The folder of S-57 files, and "Apply" from code.
  virtual HRESULT SetUpdateFolder(const std::u16string& folder) = 0;
  virtual HRESULT ApplyS57Updates() = 0;

 protected:
  ~IUpdatesPanelAX() = default;
};

class TUpdatesPanelAX : public AxControl {
 public:
  explicit TUpdatesPanelAX(vcl::TComponent* owner);

  HRESULT SetDatabaseList(const std::string& names);
  std::string DatabaseList() const;
  HRESULT SetUpdatesDatabase(com::IUnknown* database);
  void Cancel() { cancel_ = true; }
  bool SetUpdateFolder(const std::string& folder) { return folders_->SetPath(folder); }
  std::string UpdateFolder() const { return folders_->Path(); }
  HRESULT ApplyS57Updates();

  std::function<void(vcl::TObject*, const std::u16string& name)> OnDatabaseChanged;
  std::function<void(vcl::TObject*, int32_t code, const com::Variant& extra)> OnNotify;
  std::function<void(vcl::TObject*, int32_t code)> OnS57Updates;
  std::function<void(vcl::TObject*, int32_t state, int32_t* answer, const std::u16string& text,
                     const std::u16string& cell)>
      OnS57UpdatesProgress;
  std::function<void(vcl::TObject*, const std::u16string& key)> OnGoToFrame;

  // The rows of the left column, top to bottom.
  enum class RowKind { Heading, Database, Button, Cell, Object, Refused };
  struct Row {
    RowKind kind;
    std::string text;
    std::u16string key;  // Object rows: the object's key as GUID text
  };
  const std::vector<Row>& Rows() const { return rows_; }
  const std::string& CurrentDatabase() const { return current_; }
  TDirAx* FolderList() const { return folders_; }
  int RowAt(int x, int y);
  const UpdateApplyResult& LastResult() const { return last_; }

 protected:
  com::ComPtr<com::IUnknown> MakeInterface() override;
  void Paint() override;
  void DoMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void Resize() override;
  void AppearanceChanged() override;

 private:
  void Rebuild();
  int RowHeightOf(const Row& r);
  std::vector<std::string> databases_;
  std::string current_;
  com::ComPtr<IGeoDatabase> database_;
  TDirAx* folders_;
  std::vector<Row> rows_;
  UpdateApplyResult last_;
  std::atomic<bool> cancel_{false};
  bool applying_ = false;
};

}  // namespace kovren::zeza
