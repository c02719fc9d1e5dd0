// Helpers of the chart database tests: temporary folders, the sample cell
// of the cell writer and the keys of the objects it writes.
#pragma once

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/ComPtr.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/TestData.h"

namespace kovren::zeza::test {

// A folder under /tmp, removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder() {
    char tmpl[] = "/tmp/zezadb-XXXXXX";
    if (mkdtemp(tmpl)) path_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A test whose program folder (where the registry files live) is a
// temporary folder of its own.
class ProgramFolderTest : public ::testing::Test {
 protected:
  ProgramFolderTest() { util::SetProgramFolder(tmp_.path()); }
  ~ProgramFolderTest() override { util::SetProgramFolder(""); }
  TempFolder tmp_;
};

// The description of the sample cell XX5DEMO1 (platform/zeza/tools).
inline std::string SampleDescription() {
  std::string text;
  util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt",
                       text);
  return text;
}

// The NOAA test cells' folder, empty when the test data is not there.
inline std::string NoaaCellFolder() {
  std::filesystem::path dir = kovren::testing::TestDataDir() / "enc" / "US4MD81M";
  return std::filesystem::exists(dir / "US4MD81M.000") ? dir.string() : std::string();
}

// An iterator over the datasets of `database` of one type (iterator
// property 4); null after a failure of the test.
inline com::ComPtr<IGeoDataSetIterator> DataSetsOfType(IGeoDatabase* database, int32_t type) {
  com::ComPtr<IGeoDataSetIterator> it;
  EXPECT_EQ(database->GetDataSetIterator(it.ReleaseAndGetAddressOf()), S_OK);
  com::ComPtr<IGeoProperties> props;
  if (!it || it.As(props) != S_OK || props->SetProperty(4, com::Variant::Of<VT_I4>(type)) != S_OK) {
    ADD_FAILURE() << "no iterator restricted to type " << type;
    return {};
  }
  return it;
}

// CreateZezaObject into a smart pointer: `out` holds the object's interface
// `iid` (null on a failure).
template <class I>
HRESULT CreateObject(const com::CLSID& clsid, const com::IID& iid, com::ComPtr<I>& out) {
  return CreateZezaObject(clsid, iid, reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()));
}

// The cells of a cell-writer description written into `folder` (made when
// missing): their paths, or what failed.
inline util::Result<std::vector<std::string>> WriteCells(std::string_view description, const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return tools::WriteS57Cells(description, folder);
}

// A new chart database in `folder` (made) named `name`, with the cells at
// `cells` imported; null after a failure of the test that says what failed.
inline com::ComPtr<GeoDatabase> ImportedDatabase(const std::string& folder, std::string_view name,
                                                 const std::vector<std::string>& cells) {
  auto db = GeoDatabase::Create();
  if (HRESULT hr = db->OpenFolder(folder, name, true); hr != S_OK) {
    ADD_FAILURE() << "database " << folder << " not opened: " << hr;
    return {};
  }
  for (const std::string& cell : cells) {
    auto report = ImportS57Cell(*db->store(), cell);
    if (!report) {
      ADD_FAILURE() << cell << ": " << report.error();
      return {};
    }
  }
  return db;
}

// f(item) of every Item an enumerator hands out one at a time, in its order
// (each item released after).
template <class Item, class E, class F>
auto EachNext(E* e, F f) {
  std::vector<decltype(f(static_cast<Item*>(nullptr)))> out;
  Item* item = nullptr;
  while (e->Next(1, &item, nullptr) == S_OK) {
    out.push_back(f(item));
    item->Release();
  }
  return out;
}

// The cells of `descriptions` written into <folder>/cells and imported into
// a new database in <folder>/db named `name`; the first cell of each
// description in *cells when given. Null after a failure of the test.
inline com::ComPtr<GeoDatabase> DatabaseOfCells(const std::string& folder, std::string_view name,
                                                const std::vector<std::string>& descriptions,
                                                std::vector<std::string>* cells = nullptr) {
  std::vector<std::string> written;
  for (const std::string& description : descriptions) {
    auto paths = WriteCells(description, folder + "/cells");
    if (!paths || paths->empty()) {
      ADD_FAILURE() << "cells not written: " << paths.error();
      return {};
    }
    written.push_back(paths->front());
  }
  if (cells) *cells = written;
  return ImportedDatabase(folder + "/db", name, written);
}

// The key of the object with feature id `fidn` that the cell writer wrote
// into dataset `dataSet` (its agency and subdivision).
inline ObjectKey WrittenObjectKey(std::string_view dataSet, uint32_t fidn) {
  LongName n{0x26, 0x02, 0, 0, 0, 0, 1, 0};
  std::memcpy(&n[2], &fidn, 4);
  return ObjectKeyOf(n, dataSet);
}

// That object of `database`; a failure of the test when it is not there.
inline com::ComPtr<IGeoObject> WrittenObject(IGeoDatabase* database, std::string_view dataSet, uint32_t fidn) {
  com::ComPtr<IGeoObject> o;
  EXPECT_EQ(database->GetObject(WrittenObjectKey(dataSet, fidn), o.ReleaseAndGetAddressOf()), S_OK)
      << dataSet << " " << fidn;
  return o;
}

}  // namespace kovren::zeza::test
