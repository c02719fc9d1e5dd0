// Self-describing tables, their cursor, row orders and registry access.
#include <gtest/gtest.h>

#include <string>

#include "charts/catalogue/cAssortment.h"
#include "charts/catalogue/cRegistry.h"
#include "charts/catalogue/cTable.h"
#include "platform/util/Paths.h"
#include "testsupport/TempFolder.h"

namespace kovren::catalogue {
namespace {

// Builds tables from column spec strings and reads, changes, searches and sorts them through cRow
// cursors. A cRow holds a position in a table it does not own, and with an order set that position
// maps to a row. Nested tables belong to the cell that holds them, which decides what deleting,
// replacing and copying do. The last part reads and writes registry keys with the program folder
// set to a temporary one.
std::string TableText(const cText& t) { return t.c_str(); }

// A spec is a list of columns split at semicolons, each with a kind, a name and then optionally a
// caption and a tag, split at commas.
TEST(cTable, ColumnSpecsGiveKindsCaptionsAndTags) {
  struct Case {
    const char* spec;
    std::vector<int> kinds;
  };
  // Case does not matter in the kind letter, and a second letter can change the kind: U gives 3
  // and Un 10, W gives 2 and Wt 7. An unknown letter, a piece without a name and an empty piece
  // add no column.
  const Case cases[] = {
      {"T,name;B,layer;Tb,child;Tb,table", {0, 1, 4, 4}},
      {"Te,x", {0}}, {"Tx,x", {4}}, {"Un,x", {10}}, {"U,x", {3}}, {"Wt,x", {7}},
      {"W,x;w2,y", {2, 2}}, {"M,m;P,p;G,g;D,d;A,a", {5, 6, 8, 9, 11}}, {"Q,x;U", {}},
      {";;t,a;;", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    cTable t(c.spec);
    ASSERT_EQ(t.ColumnCount(), static_cast<int32_t>(c.kinds.size()));
    for (size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(t.ColumnKind(static_cast<int32_t>(i)), c.kinds[i]);
  }
  cTable t("T,name;B,layer;Tb,child;Tb,table");
  // The spec gives no caption, so the name stands in for it.
  EXPECT_EQ(TableText(t.ColumnCaption(3)), "table");
  EXPECT_EQ(TableText(t.ColumnName(9)), "");
  // A column past the end reads as kind 3 with an empty name, the same kind that an unknown number
  // gets from AddColumn below.
  EXPECT_EQ(t.ColumnKind(9), 3);
  cTable tags("U,a,A cap,12;U,b,,1a");
  cRow row(&tags);
  EXPECT_EQ(row.ColumnTag(0), 12);
  // "1a" is not a number, so the tag is 0 and not 1.
  EXPECT_EQ(row.ColumnTag(1), 0);
  EXPECT_EQ(TableText(row.ColumnCaption(0)), "A cap");
  EXPECT_EQ(row.ColumnIndexByCaption("A cap"), 0);
  EXPECT_TRUE(row.SetColumnTag(1, 7));
  EXPECT_EQ(row.ColumnTag(1), 7);
  EXPECT_FALSE(row.SetColumnTag(5, 7));
  EXPECT_FALSE(t.DefineColumns(nullptr));
  EXPECT_EQ(t.AddColumn(42, "odd"), 4);  // a kind outside 0-11: a plain column
  EXPECT_EQ(t.ColumnKind(4), 3);
}

TEST(cTable, RowsGrowColumnByColumn) {
  cTable t("T,name;B,layer;Tb,child;Tb,table");
  cRow row(&t);
  // Returns the index of the new row. Only the layer is written; the other cells of the row read
  // as empty text and null table.
  EXPECT_EQ(row.Append(1, uint8_t{5}), 0);
  EXPECT_EQ(row.RowCount(), 1);
  EXPECT_EQ(TableText(row.GetText(0)), "");
  EXPECT_EQ(row.GetTable(2), nullptr);
  EXPECT_EQ(row.GetByte(1), 5);

  cTable names("T,name");
  cRow n(&names);
  n.Append(0, "first");
  // The arguments are column, row and value. Writing at row 3 of a one-row table makes rows 1 and
  // 2 too, and they read as empty.
  EXPECT_TRUE(n.SetValue(0, 3, "fourth"));
  EXPECT_EQ(names.RowCount(), 4);
  EXPECT_TRUE(n.MoveTo(2));
  EXPECT_EQ(TableText(n.GetText(0)), "");
  EXPECT_FALSE(n.MoveTo(4));
  EXPECT_FALSE(n.MoveTo(-1));
  EXPECT_EQ(names.GetValue(0, 4), nullptr);
  EXPECT_FALSE(n.SetValue(0, -1, "x"));
  EXPECT_FALSE(n.SetValue(7, 0, "x"));
  EXPECT_EQ(names.AppendValue(7, "x"), -1);
  EXPECT_TRUE(n.MoveTo(0));
  // Goes in at row 0 and moves the four others down, so "fourth" is still last.
  EXPECT_TRUE(n.InsertValue(0, "zeroth"));
  EXPECT_EQ(names.RowCount(), 5);
  EXPECT_TRUE(n.Last());
  EXPECT_EQ(TableText(n.GetText(0)), "fourth");
}

TEST(cTable, DeletingARowDestroysItsNestedTable) {
  cTable tree("T,name;Tb,child");
  cRow row(&tree);
  for (const char* name : {"a", "b"}) {
    row.Append(0, name);
    // The cell takes ownership of the new table, so nothing is deleted here. Append leaves the
    // cursor on the row it made, which is why CurrentRow names the right one.
    row.SetValue(1, row.CurrentRow(), new cTable("T,leaf"));
  }
  cTable* second = row.GetTable(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(row.FindTable(1, second), 1);
  EXPECT_EQ(tree.DeleteRow(0), 1);
  ASSERT_TRUE(row.First());
  EXPECT_EQ(TableText(row.GetText(0)), "b");
  // The row moved from 1 to 0, but the nested table is the same object at the same address.
  EXPECT_EQ(row.GetTable(1), second);
  // Replacing the cell destroys the table that was there.
  row.SetValue(1, 0, new cTable("T,other"));
  // From here second points to a destroyed table and must not be used.
  EXPECT_EQ(TableText(row.GetTable(1)->ColumnName(0)), "other");
}

TEST(cTable, CopiesValueTablesAndRefusesOwningOnes) {
  cTable source("T,name;U,code;G,key;D,depth");
  source.SetName("src");
  cRow s(&source);
  s.Append(0, "achare");
  // SetText converts to the kind of the column: "12" becomes the number 12, and the braced text
  // becomes a 16-byte key that GetAsText writes back in the same form.
  s.SetText(1, 0, "12");
  s.SetText(2, 0, "{3FC20122-B784-11D1-8E21-00A024133A16}");
  s.SetValue(3, 0, 2.5);
  cTable copy;
  // The copy starts without columns and takes them from the source along with the rows.
  ASSERT_TRUE(copy.CopyFrom(source));
  cRow c(&copy);
  ASSERT_TRUE(c.First());
  EXPECT_EQ(TableText(c.GetText(0)), "achare");
  EXPECT_EQ(c.GetUint(1), 12u);
  EXPECT_EQ(TableText(c.GetAsText(2)), "{3FC20122-B784-11D1-8E21-00A024133A16}");
  EXPECT_EQ(c.GetDouble(3), 2.5);

  cTable owner("T,name;Tb,child");
  cRow o(&owner);
  o.Append(0, "x");
  o.SetValue(1, 0, new cTable("T,leaf"));
  EXPECT_FALSE(copy.CopyFrom(owner));  // the nested table would get two owners
  EXPECT_EQ(copy.ColumnCount(), 4);    // and the copy is left as it was
  EXPECT_EQ(copy.RowCount(), 1);
}

TEST(cRow, SearchesAndTextConversions) {
  cTable t("T,name");
  cRow row(&t);
  row.Append(0, "achare");
  EXPECT_EQ(row.ColumnIndex("Name"), -1);  // column names are case-sensitive
  EXPECT_EQ(row.ColumnIndex("name"), 0);
  EXPECT_EQ(row.FindText(0, "ACHARE"), 0);  // values are not
  EXPECT_TRUE(row.LocateText(0, "Achare"));

  cTable p("T,name");
  cRow r(&p);
  for (const char* v : {"abc", "xyz", "abd"}) r.Append(0, v);
  EXPECT_EQ(r.FindFirstPrefix(0, "ab"), 0);
  // A match moves the cursor and the next search starts after it: from row 0 to row 2, then round
  // the end to row 0 again.
  EXPECT_EQ(r.FindNextPrefix(0, "ab"), 2);
  EXPECT_EQ(r.FindNextPrefix(0, "ab"), 0);  // cycles
  EXPECT_EQ(r.FindFirstPrefix(0, ""), -1);

  cTable codes("U,code;P,at");
  cRow u(&codes);
  for (uint32_t v : {30u, 10u, 20u}) u.Append(0, v);
  // In a number column the text has to convert as a whole, so "2x" finds nothing.
  EXPECT_EQ(u.FindFirstPrefix(0, "20"), 2);
  EXPECT_EQ(u.FindFirstPrefix(0, "2x"), -1);
  EXPECT_TRUE(u.SetText(0, 1, nullptr));  // a null text is 0
  ASSERT_TRUE(u.MoveTo(1));
  EXPECT_EQ(u.GetUint(0), 0u);
  // The refused append leaves no half-made row behind, as the row count shows.
  EXPECT_EQ(u.AppendText(1, "12"), -1);  // points take no text
  EXPECT_EQ(codes.RowCount(), 3);
  u.SetValue(0, 2, 0xFFFFFFFFu);
  ASSERT_TRUE(u.MoveTo(2));
  // The text form is signed, so the largest unsigned value reads as -1.
  EXPECT_EQ(TableText(u.GetAsText(0)), "-1");
  EXPECT_EQ(u.FindText(0, "30"), 0);  // text converted to the column's kind

  cTable bytes("B,b;W,w");
  cRow b(&bytes);
  b.AppendText(0, "300");  // the low 8 bits
  b.AppendText(1, "65537");
  // 300 - 256 = 44, and for the word 65537 - 65536 = 1. Both are read at one cursor position, so
  // the append to the second column landed in the row begun by the first.
  EXPECT_EQ(b.GetByte(0), 44);
  EXPECT_EQ(b.GetWord(1), 1);

  cTable two("T,a;T,b");
  cRow k(&two);
  for (auto [a, bb] : {std::pair{"a", "x"}, {"A", "B"}, {"a", "b"}}) {
    const int32_t at = k.Append(0, a);
    k.SetValue(1, at, bb);
  }
  // Each key is compared with the column at its own place, ignoring case, so row 1 with "A" and
  // "B" comes before the exact match in row 2.
  EXPECT_EQ(k.FindByKeys("a;b"), 1);
  EXPECT_EQ(k.FindByKeys(";;a;;b;"), 1);
  EXPECT_EQ(k.FindByKeys("a;b;c"), -1);  // more keys than columns
  EXPECT_EQ(k.FindWhere(0, "a", 1, "b"), 1);
  // A second column of -1 means no second condition, while 9, a column that does not exist, makes
  // the search fail.
  EXPECT_EQ(k.FindWhere(0, "a", -1, nullptr), 0);
  EXPECT_EQ(k.FindWhere(0, "a", 9, "b"), -1);
  // The failed search left the cursor on row 0, so the next "a" is row 1.
  EXPECT_EQ(k.FindNextValue(0, "a"), 1);
}

TEST(cRow, OrdersMapPositionsToRows) {
  cTable t("U,code;T,name");
  cRow row(&t);
  for (uint32_t v : {30u, 10u, 20u}) row.Append(0, v);
  // The values 30, 10, 20 stay where they are; the order lists rows 1, 2, 0.
  row.SortBy(0);
  ASSERT_TRUE(row.First());
  EXPECT_EQ(row.CurrentRow(), 1);
  EXPECT_EQ(row.GetUint(0), 10u);
  ASSERT_TRUE(row.Next());
  EXPECT_EQ(row.GetUint(0), 20u);
  EXPECT_EQ(row.FindUint(0, 30), 2);  // a position through the order
  // FindUint gave a position without moving the cursor, so the row deleted is 20 and not 30.
  row.DeleteCurrent();
  // After the delete there is no current row, so First is needed before reading again.
  EXPECT_EQ(row.CurrentRow(), -1);
  EXPECT_EQ(t.RowCount(), 2);
  ASSERT_TRUE(row.First());
  EXPECT_EQ(row.GetUint(0), 10u);
  ASSERT_TRUE(row.Next());
  EXPECT_EQ(row.GetUint(0), 30u);
  // A column that does not exist removes the order instead of keeping the old one.
  row.SortBy(5);
  EXPECT_EQ(row.Order(), nullptr);
}

// The folder is made before SetUp and removed after TearDown, so the program folder does not point
// to a missing place while a test runs.
class RegistryFolder : public ::testing::Test {
 protected:
  void SetUp() override { util::SetProgramFolder(folder.str()); }
  void TearDown() override { util::SetProgramFolder(""); }
  testing::TempFolder folder;
};

TEST_F(RegistryFolder, ReadsTheKernelsKeysAndWalksPaths) {
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "KeyPath", "C:\\Cm93\\"),
            0);
  // The key was written with its full path, but cRegistry puts its own prefix under SOFTWARE in
  // front, so only the rest is passed here.
  cRegistry reg(win::HKEY_LOCAL_MACHINE);
  EXPECT_EQ(TableText(reg.ReadString("CM93v3\\Enum", "KeyPath")), "C:\\Cm93\\");
  EXPECT_EQ(TableText(reg.ReadString("CM93v3\\Enum", "Missing", "dflt")), "dflt");
  EXPECT_EQ(TableText(reg.ReadString("No\\Such", "KeyPath")), "");
  // Replaces the string by a number under the same name, so the value exists but has the wrong
  // type.
  ASSERT_EQ(win::RegWriteDword(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "KeyPath", 5), 0);
  EXPECT_EQ(TableText(reg.ReadString("CM93v3\\Enum", "KeyPath")), "");  // not REG_SZ

  cRegistry x(win::HKEY_CURRENT_USER, "x");
  // Outer backslashes are dropped before the root and the path are joined with one.
  EXPECT_EQ(TableText(x.Combine("\\a\\b\\")), "x\\a\\b");
  EXPECT_EQ(TableText(x.Combine(nullptr)), "x");
  ASSERT_TRUE(x.SetPath("\\a\\b\\c\\"));
  EXPECT_EQ(TableText(x.Path()), "a\\b\\c");
  EXPECT_TRUE(x.Up(1));
  EXPECT_EQ(TableText(x.Path()), "a\\b");
  x.SetPath("a\\b\\c");
  // Going up five levels from three fails and still empties the path. Code that needs the old path
  // has to keep it before the call.
  EXPECT_FALSE(x.Up(5));
  EXPECT_EQ(TableText(x.Path()), "");
  EXPECT_TRUE(x.Up(-1));

  win::HKEY key = 0;
  cText full;
  cRegistry y(win::HKEY_CURRENT_USER);
  // The open key is the caller's to close. With KEY_READ a missing key stays missing and an error
  // comes back.
  ASSERT_EQ(y.Open("New\\Key", &key, win::KEY_WRITE, &full), 0);  // made for writing
  win::RegCloseKey(key);
  EXPECT_EQ(TableText(full), "SOFTWARE\\Z-Eza\\New\\Key");
  EXPECT_NE(y.Open("Absent", &key, win::KEY_READ), 0);
}

}  // namespace
}  // namespace kovren::catalogue
