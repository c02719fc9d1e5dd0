// A program folder for the chart manager and view tests: the "(S57)" chart
// database imported from synthetic cells (two cells of different scales),
// registered in the folder's registry, the colour files and presentation
// topics, and a borderless form whose window a view draws on.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "chartview/KernelAccess.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TForm.h"
#include "platform/zeza/ChartKernelRuntime.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/ICMCLTides.h"
#include "platform/zeza/S52Colours.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestData.h"

namespace kovren::test {

// A harbour approach chart (1:22,000) around 10.65 E, 59.09 N with a
// three-sector light, and an overview chart (1:90,000) around it.
inline constexpr const char* kApproachCell =
    "cell XX5DEMO1 scale=22000 usage=5\n"
    "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
    "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 10.646,59.104 OBJNAM=\"Kovholmen\" id=10\n"
    "DEPARE area 10.600,59.060 10.700,59.060 10.700,59.120 10.600,59.120 DRVAL1=5 DRVAL2=20 id=21\n"
    "BOYLAT point 10.675,59.080 CATLAM=1 COLOUR=3 BOYSHP=2 OBJNAM=\"Kov 1\" id=50\n"
    "LIGHTS point 10.659,59.101 COLOUR=3 SECTR1=100 SECTR2=175 LITCHR=2 SIGPER=5 HEIGHT=12 VALNMR=6 id=60\n"
    "LIGHTS point 10.659,59.101 COLOUR=1 SECTR1=175 SECTR2=185 LITCHR=2 SIGPER=5 HEIGHT=12 VALNMR=8 id=61\n"
    "LIGHTS point 10.659,59.101 COLOUR=4 SECTR1=185 SECTR2=260 LITCHR=2 SIGPER=5 HEIGHT=12 VALNMR=6 id=62\n"
    "BCNSPP point 10.659,59.101 BCNSHP=1 COLOUR=1 OBJNAM=\"Kovholmen fyr\" slaves=60,61,62 id=63\n";
inline constexpr const char* kOverviewCell =
    "cell XX4OVER1 scale=90000 usage=4\n"
    "M_COVR area 10.40,58.95 10.90,58.95 10.90,59.25 10.40,59.25 CATCOV=1 id=1\n"
    "DEPARE area 10.40,58.95 10.90,58.95 10.90,59.25 10.40,59.25 DRVAL1=10 DRVAL2=50 id=2\n";

inline constexpr const char* kS57Name = "(S57)";

// The program folder; the chart kernel's registry lives in it.
class ChartFolder {
 public:
  // With `noaa`, the NOAA cell of the shared test data goes into the same
  // database when it is there (noaaImported() tells).
  // `extraCell`: a further cell description imported beside the others;
  // `name`: the database's name.
  explicit ChartFolder(bool noaa = false, std::string extraCell = {}, std::string name = kS57Name)
      : noaa_(noaa), extra_(std::move(extraCell)), name_(std::move(name)) {
    ok_ = Build();
  }
  bool noaaImported() const { return noaaImported_; }
  ~ChartFolder() { util::SetProgramFolder(""); }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  std::filesystem::path path() const { return tmp_.path(); }
  std::filesystem::path charts() const { return tmp_.path() / "Charts" / "S57"; }

 private:
  bool Fail(std::string e) {
    error_ = std::move(e);
    return false;
  }
  bool Build() {
    if (!tmp_.ok()) return Fail("no temporary folder");
    util::SetProgramFolder(tmp_.str());
    if (auto r = zeza::InitializeChartKernel(); !r) return Fail(r.error());
    std::filesystem::create_directories(tmp_ / "cells");
    std::filesystem::create_directories(charts());
    std::filesystem::create_directories(tmp_ / "Color");
    auto db = zeza::GeoDatabase::Create();
    if (db->OpenFolder(charts().string(), name_, true) != S_OK) return Fail("store not made");
    std::string tides;
    util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-tides.txt",
                         tides);
    if (tides.empty()) return Fail("sample-tides.txt not read");
    std::vector<std::string> cells{kApproachCell, kOverviewCell, tides};
    if (!extra_.empty()) cells.push_back(extra_);
    for (const std::string& cell : cells) {
      auto written = zeza::tools::WriteS57Cells(cell, (tmp_ / "cells").string());
      if (!written) return Fail(written.error());
      auto report = zeza::ImportS57Cell(*db->store(), written->front());
      if (!report) return Fail(report.error());
    }
    const auto noaaCell =
        kovren::testing::TestDataDir() / "enc" / "US4MD81M" / "US4MD81M.000";
    if (noaa_ && std::filesystem::exists(noaaCell)) {
      auto report = zeza::ImportS57Cell(*db->store(), noaaCell.string());
      if (!report) return Fail(report.error());
      noaaImported_ = true;
    }
    db = nullptr;
    if (!zeza::RegisterInstalledDatabase({name_, charts().string(), zeza::GEODB_TYPE_DEFAULT, 1},
                                         true))
      return Fail("database not registered");
    if (auto r = zeza::WriteDefaultPalFiles((tmp_ / "Color").string()); !r) return Fail(r.error());
    if (auto r = zeza::RegisterPresentationTopics((tmp_ / "Color").string()); !r)
      return Fail(r.error());
    return true;
  }

  testing::TempFolder tmp_{"chartview"};
  bool noaa_ = false;
  std::string extra_;
  std::string name_;
  bool noaaImported_ = false;
  bool ok_ = false;
  std::string error_;
};

// Whether the kernel makes the tide component.
inline bool TideComponentAvailable() {
  void* raw = nullptr;
  HRESULT hr = zeza::CreateZezaObject(zeza::CLSID_CMCLTides2, zeza::ICMCLTidalHLW::iid, &raw);
  if (SUCCEEDED(hr) && raw) static_cast<com::IUnknown*>(raw)->Release();
  return SUCCEEDED(hr);
}

// A borderless form of a given client size, the window of a view.
inline std::unique_ptr<vcl::TForm> MakeViewForm(int width, int height) {
  auto form = std::make_unique<vcl::TForm>(nullptr);
  form->BorderStyle = vcl::bsNone;
  form->ClientWidth = width;
  form->ClientHeight = height;
  return form;
}

// Replaces the kernel factory for one scope: `refuse` makes a class fail.
class FactoryOverride {
 public:
  explicit FactoryOverride(KernelObjectFactory f) : old_(SetKernelObjectFactory(std::move(f))) {}
  ~FactoryOverride() { SetKernelObjectFactory(old_); }

 private:
  KernelObjectFactory old_;
};

}  // namespace kovren::test
