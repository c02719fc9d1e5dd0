// The object-type catalogue reader over small hand-made catalogues.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "charts/catalogue/cHtmlParser.h"
#include "testsupport/TempFolder.h"

namespace kovren::catalogue {
namespace {

// Feeds small hand-written catalogues to the parser and reads back the tables it builds. An item
// becomes a row with its name and layer, and a sub-list or an attribute table hangs from that row
// as a nested table. The tests walk these with cRow cursors, then ask the parser to find entries,
// interpret the value cells and build tree items. Each test has its own parser, so no state passes
// between them.
std::string Text(const cText& t) { return t.c_str(); }

// Splits at each newline and passes the pieces on without it. A text that ends in a newline gives
// one more, empty line, and an empty text gives a single empty line.
void Parse(cHtmlParser& p, const std::string& html) {
  size_t start = 0;
  while (start <= html.size()) {
    const size_t end = html.find('\n', start);
    // The view points into html, which for a literal argument is a temporary string gone when
    // Parse returns. The tests read names after that, so the parser has to keep its own copies.
    p.ParseLine(std::string_view(html).substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// Four items stand at the outer level: Buoys, the bold one, Lights A and Lights B, at rows 0 to 3.
// Upper-case tags, th cells and several table rows on one line occur here as well as the plain
// forms.
const char* kCatalogue =
    "<html><body>\n"
    "<ul>\n"
    "<li>Buoys\n"
    "  <ul>\n"
    "  <li> Lateral buoy \n"
    "  <table>\n"
    "  <tr><td>acronim<td>BOYLAT\n"
    "  <tr><td>Category<td>CATLAM<td> +<td>1-5\n"
    "  <tr><td>Colour<td>COLOUR<td><td>1,3,x,7\n"
    "  </table>\n"
    "  </ul>\n"
    "<li><b>Bold</b>\n"
    "<LI>Lights A\n"
    "<table><tr><th>acronim<th>LIGHTS<tr><td>Category<td>CATLIT<td>+<td>4</table>\n"
    "<li>Lights B\n"
    "<table><tr><th>ACRONIM<th>lights<tr><td>Height<td>HEIGHT<td><td>1,2#0</table>\n"
    "</ul>\n";

TEST(cHtmlParser, ListsSubListsAndTables) {
  cHtmlParser p;
  Parse(p, kCatalogue);
  ASSERT_NE(p.Root(), nullptr);
  cRow root(p.Root());
  EXPECT_EQ(p.Root()->RowCount(), 4);
  ASSERT_TRUE(root.First());
  EXPECT_EQ(Text(root.GetText(kListName)), "Buoys");
  // The layer is the depth of the list: 1 for the outer list, 2 for the list inside Buoys.
  EXPECT_EQ(root.GetByte(kListLayer), 1);
  cTable* child = root.GetTable(kListChild);
  ASSERT_NE(child, nullptr);
  // The table follows the Lateral buoy item inside the sub-list, so it hangs from that item and
  // not from Buoys.
  EXPECT_EQ(root.GetTable(kListTable), nullptr);
  cRow sub(child);
  ASSERT_TRUE(sub.First());
  EXPECT_EQ(Text(sub.GetText(kListName)), " Lateral buoy ");  // spaces kept
  EXPECT_EQ(sub.GetByte(kListLayer), 2);
  cTable* table = sub.GetTable(kListTable);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->RowCount(), 3);
  cRow attr(table);
  ASSERT_TRUE(attr.First());
  EXPECT_EQ(Text(attr.GetText(kListName)), "acronim");
  // Rows of an attribute table carry 255 in the layer column, where list rows carry their depth.
  EXPECT_EQ(attr.GetByte(kListLayer), 255);
  EXPECT_EQ(Text(attr.GetText(attr.ColumnIndex("Value1"))), "BOYLAT");
  EXPECT_EQ(Text(attr.GetText(attr.ColumnIndex("Value3"))), "");  // a shorter row
  ASSERT_TRUE(root.Next());
  EXPECT_EQ(Text(root.GetText(kListName)), "");  // a tag right after the item tag

  // The result is the table that holds the entry, and row receives the index in it. Case and outer
  // spaces do not count, so the stored " Lateral buoy " matches. A failed search writes -1, which
  // shows here because row held 0 before.
  int32_t row = -1;
  EXPECT_EQ(p.FindEntryByName("lateral BUOY", &row), child);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(p.FindEntryByName("absent", &row), nullptr);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(p.FindEntryByAcronym("lights", &row), p.Root());
  EXPECT_EQ(row, 2);  // the first entry of the acronym
  EXPECT_EQ(p.FindEntryByAcronym("boylat", &row), child);

  // A null second name selects the outer entry itself, while a given one is looked up in its
  // sub-list. Lights A has no sub-list, so "x" fails although Lights A has a table.
  cRow cursor;
  EXPECT_TRUE(p.SelectEntry(cursor, "Buoys", "Lateral buoy"));
  EXPECT_EQ(cursor.Table(), table);
  EXPECT_FALSE(p.SelectEntry(cursor, "Buoys", ""));  // a group has no table
  EXPECT_FALSE(p.SelectEntry(cursor, "Lights A", "x"));
  EXPECT_TRUE(p.SelectEntry(cursor, "  lights a ", nullptr));
}

// The attribute rows of the catalogue and the entries of cases run in the same order, so one Next
// per case keeps them together.
TEST(cHtmlParser, Value3Forms) {
  cHtmlParser p;
  Parse(p,
        "<ul><li>T<table><tr><td>acronim<td>X\n"
        "<tr><td>a<td>A<td><td>1-5\n"
        "<tr><td>b<td>B<td><td>1,3,x,7\n"
        "<tr><td>c<td>C<td>  +<td>4\n"
        "<tr><td>d<td>D<td><td>1,2#0\n"
        "<tr><td>e<td>E<td>x+<td>1,2#2\n"
        "</table></ul>");
  cRow row;
  ASSERT_TRUE(p.SelectEntry(row, "T", nullptr));
  struct Case {
    const char* what;
    bool range;
    std::vector<uint32_t> list;
    bool fixed;
    int64_t fixedValue;
    bool empty;
    bool marked;
  };
  // A range gives no list. A list ends at the first piece that is no number, so "1,3,x,7" loses
  // the 7 too. A lone number is both list and fixed value, and the number after # is the fixed
  // value, with #0 also allowing empty. The last row has "x+" in the mark column and does not
  // count as marked, while "  +" does.
  const Case cases[] = {
      {"1-5", true, {}, false, 0, false, false},
      {"1,3,x,7", false, {1, 3}, false, 0, false, false},
      {"4", false, {4}, true, 4, false, true},
      {"1,2#0", false, {1, 2}, true, 0, true, false},
      {"1,2#2", false, {1, 2}, true, 2, false, false},
  };
  // The cursor starts on the acronym row, which has no case, and the first Next in the loop moves
  // it to the "1-5" row.
  ASSERT_TRUE(row.First());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(row.Next());
    // The start value -1 differs from every expected fixed value, so a call that returned true
    // without writing would show.
    int64_t low = 0, high = 0, fixed = -1;
    EXPECT_EQ(cHtmlParser::ValueRange(row, &low, &high), c.range);
    cUintArray values;
    cHtmlParser::ValueList(row, values);
    ASSERT_EQ(values.Count(), c.list.size());
    for (size_t i = 0; i < c.list.size(); ++i) EXPECT_EQ(values.GetValue(static_cast<int32_t>(i)), c.list[i]);
    EXPECT_EQ(cHtmlParser::FixedValue(row, &fixed), c.fixed);
    if (c.fixed) EXPECT_EQ(fixed, c.fixedValue);
    EXPECT_EQ(cHtmlParser::AllowsEmpty(row), c.empty);
    EXPECT_EQ(cHtmlParser::IsMarked(row), c.marked);
  }
}

TEST(cHtmlParser, CheckValueTruncatesAndPassesOtherTypes) {
  cHtmlParser p;
  Parse(p, "<ul><li>T<table><tr><td>acronim<td>X<tr><td>a<td>A<td><td>1-2<tr><td>b<td>B<td><td>1,2#0</table></ul>");
  cRow row;
  ASSERT_TRUE(p.SelectEntry(row, "T", nullptr));
  // Row 0 is the acronym row, so the range 1-2 is row 1 and the list 1,2#0 is row 2.
  ASSERT_TRUE(row.MoveTo(1));
  // 2.9 is cut to 2 and lies in 1-2; rounding would give 3 and fail, as the integer 3 does below.
  EXPECT_TRUE(cHtmlParser::CheckValue(row, com::Variant::Of<VT_R8>(2.9)));
  EXPECT_FALSE(cHtmlParser::CheckValue(row, com::Variant::Of<VT_I4>(3)));
  EXPECT_TRUE(cHtmlParser::CheckValue(row, com::Variant::Text("anything")));
  ASSERT_TRUE(row.MoveTo(2));
  EXPECT_TRUE(cHtmlParser::CheckValue(row, com::Variant()));  // empty allowed
  EXPECT_TRUE(cHtmlParser::CheckValue(row, com::Variant::Of<VT_UI1>(2)));
  EXPECT_FALSE(cHtmlParser::CheckValue(row, com::Variant::Of<VT_UI1>(5)));
}

// An item with a table becomes an object type, and one with only a sub-list becomes a group with
// children.
TEST(cHtmlParser, TreeItemsAndASecondTable) {
  cHtmlParser p;
  Parse(p,
        "<ul><li>Group<ul><li>Leaf<table><tr><td>acronim<td>A</table></ul>\n"
        "<li>Both<table><tr><td>acronim<td>B</table><ul><li>Hidden</ul>\n"
        "<li>Twice<table><tr><td>first</table><table><tr><td>acronim<td>C</table></ul>");
  std::vector<TMUTreeItem*> roots;
  p.BuildTree(roots);
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0]->kind, kTreeItemGroup);
  ASSERT_EQ(roots[0]->children.size(), 1u);
  EXPECT_EQ(roots[0]->children[0]->kind, kTreeItemObjectType);
  EXPECT_EQ(roots[1]->kind, kTreeItemObjectType);
  EXPECT_TRUE(roots[1]->children.empty());  // its sub-list stays out of the tree
  ASSERT_NE(roots[2]->table, nullptr);
  cRow second(roots[2]->table);
  ASSERT_TRUE(second.First());
  EXPECT_EQ(Text(second.GetText(kListName)), "acronim");  // the second table replaced the first
  // BuildTree hands out raw pointers, and this call frees them, so it comes after the last look at
  // the items.
  DeleteTreeItems(roots);
}

TEST(cHtmlParser, LongLinesAreReadWholeAndMissingFilesFail) {
  testing::TempFolder folder;
  const std::string path = (folder / "ManUpdate.htm").string();
  {
    // The inner block closes the stream, which puts all the bytes in the file before ReadFile
    // opens it.
    std::ofstream out(path, std::ios::binary);
    // "<li>Pad" and the spaces take 7 + 1990 = 1997 bytes, so the second item tag fills bytes 1997
    // to 2000, counted from 0, and its name comes after them.
    out << "<ul>\r\n<li>Pad" << std::string(1990, ' ') << "<li>Far item\r\n</ul>\r\n";
  }
  cHtmlParser p;
  ASSERT_TRUE(p.ReadFile(path));
  int32_t row = -1;
  EXPECT_NE(p.FindEntryByName("Far item", &row), nullptr);  // the tag at byte 2000 is kept
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(p.ReadFile((folder / "absent.htm").string()));
  // A failed read also drops the catalogue read before it.
  EXPECT_EQ(p.Root(), nullptr);
}

TEST(cHtmlParser, MalformedInputChangesNothing) {
  cHtmlParser p;
  // The closing tag, row and item at the start have no open list or table to go to. Later a list
  // opens inside another that has no item yet, so there is no row to hang it from and its item
  // cannot be found.
  Parse(p, "</ul><tr><td>x<li>no list<table>\n<ul><ul><li>dropped</ul><li>kept</ul></ul>");
  ASSERT_NE(p.Root(), nullptr);
  int32_t row = -1;
  EXPECT_EQ(p.FindEntryByName("dropped", &row), nullptr);
  EXPECT_EQ(p.FindEntryByName("no list", &row), nullptr);
}

}  // namespace
}  // namespace kovren::catalogue
