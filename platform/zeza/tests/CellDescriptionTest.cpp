// The cell tool's description language: a description it cannot write is
// refused with the line and what is wrong there, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

namespace fs = std::filesystem;

TEST(CellDescriptionTest, RefusalsNameTheLineAndTheReason) {
  const std::string cell = "cell XX5REFU1 scale=22000\n";
  const std::string land = "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 id=2\n";
  struct Case {
    std::string description;
    std::string refusal;
  };
  const Case cases[] = {
      {"", "description has no 'cell' line"},
      {land, "description line 1: 'cell' must come first"},
      {cell + cell, "description line 2: a second 'cell'"},
      {"cell TOOLONGNAME\n", "description line 1: cell name of 1 to 8 characters expected"},
      {"cell XX5REFU1 scale\n", "description line 1: 'scale' is not name=value"},
      {"cell XX5REFU1 issue=2024\n", "description line 1: bad cell setting 'issue=2024'"},
      {cell + "update 2\n", "description line 2: updates are numbered 1, 2, ... in order"},
      {cell + "update 1 issue=x\n", "description line 2: bad update setting 'issue=x'"},
      {cell + land + "delete 2\n", "description line 3: 'delete' outside an update"},
      {cell + land + "update 1\ndelete 7\n", "description line 4: 'delete' needs the id of an object"},
      {cell + "XXXXXX point 10.6,59.1\n", "description line 2: unknown object class 'XXXXXX'"},
      {cell + "LNDARE area\n", "description line 2: form and positions expected"},
      {cell + "LNDARE blob 10.6,59.1\n", "description line 2: form must be point, line, area or soundings"},
      {cell + "LNDARE line 10.6,59.1 | 10.7,59.1\n", "description line 2: '|' only separates area rings"},
      {cell + land + land, "description line 3: id must be new and above 0"},
      {cell + "LNDARE point 10.6,59.1 slaves=9\n", "description line 2: slaves must be ids of earlier objects"},
      {cell + "LNDARE point 10.6,59.1 TOOLONGATTR=1\n", "description line 2: unknown attribute 'TOOLONGATTR'"},
      {cell + "LNDARE point 10.6,95.1\n", "description line 2: '10.6,95.1' is not a position"},
      {cell + "LNDARE area 10.6,59.1 10.7,59.1\n", "description line 2: too few positions for a area"},
      {cell + "LNDARE point 10.6,59.1 10.7,59.1\n", "description line 2: too few positions for a point"},
  };
  test::TempFolder tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const fs::path out = fs::path(tmp.path()) / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    auto written = tools::WriteS57Cells(c.description, out.string());
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), c.refusal);
    EXPECT_TRUE(fs::is_empty(out)) << "nothing written";
  }
  // The same lines put right are written: the base cell and its update.
  const fs::path out = fs::path(tmp.path()) / "good";
  fs::create_directories(out);
  auto written = tools::WriteS57Cells(cell + land + "update 1 issue=20240201\ndelete 2\n", out.string());
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written->size(), 2u);
}

}  // namespace
}  // namespace kovren::zeza
