// The cell status list over real overlay databases: every value of a cell
// line and its "?" forms, a database without cells, and the lines a
// failing workspace provider leaves.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "overlay/NavtorAIOManager.h"
#include "overlay/forms/cEcsAioInspectorPanel.h"
#include "overlay/tests/OverlayTestSupport.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TEdit.h"

namespace kovren {
namespace {

std::vector<std::string> CellStatusLines() {
  vcl::TMemo memo(nullptr);
  AioInspectorControls c;
  c.MemoDatasets = &memo;
  cEcsAioInspectorPanel panel(c);
  panel.FillCellList();
  std::vector<std::string> out;
  for (int i = 0; i < memo.Lines->Count.get(); ++i) out.push_back(memo.Lines->Strings[i].get());
  return out;
}

// Runs SQL on the overlay database's one file: what another maker's
// database may hold and the builder never writes.
void ChangeOverlayFile(const navtor::test::SdkInstall& sdk, const char* sql) {
  int changed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(sdk.path() / "Geodata" / "AIO")) {
    if (entry.path().extension() != ".sqlite") continue;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(entry.path().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    ++changed;
  }
  ASSERT_EQ(changed, 1);
}

// Edition 0 is a number, not a "?"; a cell without an update date (and
// only that part) shows "?"; dates are written without leading zeros.
TEST(AioCellStatus, EveryValueOfACellLine) {
  navtor::test::SdkInstall sdk;
  sdk.InstallOverlay({"cell GB800010 scale=90000 edition=0 issue=20170605 agency=540\n"
                      "aiotmp area 10,55 10.2,55 10.2,55.1 OBJNAM=\"T 1/26\"\n",
                      "cell GB800011 scale=90000 edition=12 issue=20231130 agency=540\n"
                      "aiotmp area 11,55 11.2,55 11.2,55.1 OBJNAM=\"T 2/26\"\n"
                      "update 1 issue=20231205\n"
                      "aiotmp area 11,56 11.2,56 11.2,56.1 OBJNAM=\"T 3/26\"\n"
                      "update 2 issue=20231212\n"
                      "aiotmp area 11,58 11.2,58 11.2,58.1 OBJNAM=\"T 5/26\"\n"
                      "update 3 issue=20240109\n"
                      "aiotmp area 11,57 11.2,57 11.2,57.1 OBJNAM=\"T 4/26\"\n"});
  // The date of the latest file issued (the SDK's property 8) taken away;
  // "Issued" is the date updates apply from (property 9).
  ChangeOverlayFile(sdk, "UPDATE dataset SET issue_date='' WHERE name='GB800010'");
  EXPECT_EQ(CellStatusLines(),
            (std::vector<std::string>{"The AIO chart database contains the following cells:", "",
                                      "GB800010 (Edition: 0, Update: 0, Issued: 5.6.2017, Updated: ?)",
                                      "GB800011 (Edition: 12, Update: 3, Issued: 30.11.2023, Updated: 9.1.2024)"}));
}

// The builder makes no database without cells; one whose cells were taken
// out of its file stands for a database of another maker.
TEST(AioCellStatus, ADatabaseWithoutCellsIsEmpty) {
  navtor::test::SdkInstall sdk;
  sdk.InstallOverlay({"cell GB800012 scale=90000 agency=540\n"
                      "aiotmp area 10,55 10.2,55 10.2,55.1 OBJNAM=\"T 1/26\"\n"});
  ChangeOverlayFile(sdk, "DELETE FROM feature; DELETE FROM dataset;");
  EXPECT_EQ(CellStatusLines(), std::vector<std::string>{"AIO chart database is empty"});
}

// A workspace provider whose workspace request does what the case says.
class ScriptedProvider : public navtor::NavtorAIOWorkspaceProvider {
 public:
  std::function<sdk::SDKResult()> request;
  sdk::SDKResult GetWorkspace(sdk::SDKRefPtr<sdk::gdb::IWorkspace>* out) override {
    out->Reset();
    return request();
  }
};

// A manager that answers the provider request with a code and a provider.
class ScriptedManager : public navtor::NavtorAIOManager {
 public:
  sdk::SDKResult code = sdk::SDK_OK;
  sdk::SDKRefPtr<navtor::NavtorAIOWorkspaceProvider> provider;
  sdk::SDKResult GetWorkspaceProvider(sdk::SDKRefPtr<navtor::NavtorAIOWorkspaceProvider>* out) override {
    *out = provider;
    return code;
  }
};

TEST(AioCellStatus, FailingProviderLines) {
  navtor::test::SdkInstall sdk;
  ASSERT_GT(SdkLevel(), 0);
  auto scripted = [](std::function<sdk::SDKResult()> request) {
    auto p = sdk::SDKMakeRef<ScriptedProvider>();
    p->request = std::move(request);
    return sdk::SDKRefPtr<navtor::NavtorAIOWorkspaceProvider>(p);
  };
  struct Case {
    const char* what;
    sdk::SDKResult code;
    sdk::SDKRefPtr<navtor::NavtorAIOWorkspaceProvider> provider;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the request fails", static_cast<sdk::SDKResult>(0x80000003u), nullptr,
       {"Failed to obtain AIO workspace provider from AIO manager (0x80000003)"}},
      {"a failure with a provider all the same", static_cast<sdk::SDKResult>(0x80000012u),
       scripted([] { return sdk::SDK_OK; }),
       {"Failed to obtain AIO workspace provider from AIO manager (0x80000012)"}},
      {"no provider", sdk::SDK_OK, nullptr, {"Failed to obtain AIO workspace provider from AIO manager (00000000)"}},
      {"the workspace request raises a message", sdk::SDK_OK,
       scripted([]() -> sdk::SDKResult { throw vcl::Exception("The overlay database is locked"); }),
       {"The overlay database is locked"}},
      {"the workspace request raises something else", sdk::SDK_OK,
       scripted([]() -> sdk::SDKResult { throw std::runtime_error("anything"); }),
       {"Unhandled exception occurred"}},
      {"the workspace request fails", sdk::SDK_OK,
       scripted([] { return static_cast<sdk::SDKResult>(0x80000003u); }), {}},
      {"no workspace (the overlay switched off)", sdk::SDK_OK, scripted([] { return sdk::SDKResult(2); }), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto manager = sdk::SDKMakeRef<ScriptedManager>();
    manager->code = c.code;
    manager->provider = c.provider;
    navtor::NavtorAIOManager* const previous = navtor::SetAIOManagerForTesting(manager.Get());
    EXPECT_EQ(CellStatusLines(), c.lines);
    navtor::SetAIOManagerForTesting(previous);
  }
}

}  // namespace
}  // namespace kovren
