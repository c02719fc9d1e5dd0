/*
 * Checks TStringList by feeding it items or text and comparing the whole resulting list, so order,
 * count and content are tested together. The cases cover moving and freeing owned objects, sorted
 * insertion with its duplicate modes, splitting and joining text, and name=value lines. Each test
 * builds its own lists, but steps within a test build on the state left by earlier ones, so
 * reordering them changes the expected indexes.
 */
#include "platform/vcl/TStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Exceptions.h"

namespace kovren::vcl {
namespace {

std::vector<std::string> Items(TStrings& l) {
  std::vector<std::string> v;
  for (int i = 0; i < l.Count; ++i) v.push_back(l.Strings[i]);
  return v;
}

// Counts its own destruction, to show who frees the objects of a list.
struct Counted : TObject {
  explicit Counted(int* gone) : gone_(gone) {}
  ~Counted() override { ++*gone_; }
  // Points at the test's counter, which must outlive the list: the last increments come from the
  // list's destructor.
  int* gone_;
};

TEST(StringListTest, MoveKeepsAnOwnedObjectAliveAndASortedListIntact) {
  int gone = 0;
  auto* a = new Counted(&gone);
  auto* b = new Counted(&gone);
  auto* c = new Counted(&gone);
  {
    TStringList l;
    l.OwnsObjects = true;
    l.AddObject("a", a);
    l.AddObject("b", b);
    l.AddObject("c", c);
    // The target is the index after removal: taking "a" out leaves b, c, and placing it at 2 gives
    // b, c, a.
    l.Move(0, 2);
    EXPECT_EQ(gone, 0);
    EXPECT_EQ(Items(l), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(l.Objects[2].get(), a);
    EXPECT_EQ(l.Objects[0].get(), b);
    l.Move(2, 0);
    EXPECT_EQ(l.Objects[0].get(), a);
    EXPECT_EQ(gone, 0);
    l.Delete(1);  // b: an owning list frees it
    EXPECT_EQ(gone, 1);
  }
  // One object went with Delete and the remaining two with the list at the end of the scope; a
  // higher count would mean a double free.
  EXPECT_EQ(gone, 3);

  // A sorted list refuses the move and keeps the item where it was.
  TStringList sorted;
  sorted.Sorted = true;
  sorted.Add("a");
  sorted.Add("b");
  EXPECT_THROW(sorted.Move(0, 1), EStringListError);
  EXPECT_EQ(Items(sorted), (std::vector<std::string>{"a", "b"}));
}

TEST(StringListTest, SortedListsPlaceAndFilterDuplicates) {
  TStringList l;
  l.Sorted = true;
  EXPECT_EQ(l.Add("delta"), 0);
  // Add returns where the item landed: "Alpha" sorts before "delta" and takes index 0, then
  // "charlie" goes between them at 1.
  EXPECT_EQ(l.Add("Alpha"), 0);
  EXPECT_EQ(l.Add("charlie"), 1);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"Alpha", "charlie", "delta"}));
  // dupIgnore (the default): the existing index comes back, nothing added;
  // comparison ignores case.
  EXPECT_EQ(l.Add("ALPHA"), 0);
  EXPECT_EQ(l.Count, 3);
  int at = -1;
  EXPECT_FALSE(l.Find("bravo", at));
  // A failed Find still sets the index to the insertion point: "bravo" belongs after "Alpha" (0),
  // where "charlie" now stands.
  EXPECT_EQ(at, 1);
  EXPECT_TRUE(l.Find("DELTA", at));
  EXPECT_EQ(at, 2);
  EXPECT_THROW(l.Insert(0, "zulu"), EStringListError);

  l.Duplicates = dupError;
  EXPECT_THROW(l.Add("charlie"), EStringListError);
  EXPECT_EQ(l.Count, 3);
  l.Duplicates = dupAccept;
  l.Add("charlie");
  EXPECT_EQ(Items(l), (std::vector<std::string>{"Alpha", "charlie", "charlie", "delta"}));

  TStringList cs;
  cs.CaseSensitive = true;
  cs.Sorted = true;
  cs.Add("b");
  cs.Add("B");
  cs.Add("a");
  // Uppercase sorts before lowercase here, and "B" is kept beside "b" because they no longer count
  // as duplicates.
  EXPECT_EQ(Items(cs), (std::vector<std::string>{"B", "a", "b"}));
}

TEST(StringListTest, TextSplitsOnEveryLineEnd) {
  struct Case {
    std::string in;
    std::vector<std::string> want;
  };
  // A line end closes an item rather than starting a new one, so "a\r\n" gives one item, not two.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"\r\n\r\n", {"", ""}},
      {"x\n\r", {"x", ""}},  // LF then a lone CR: two line ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    TStringList l;
    l.Text = c.in;
    EXPECT_EQ(Items(l), c.want);
  }
  TStringList l;
  l.Add("one");
  l.Add("");
  // Every item is written with its own CR LF, the last and the empty one included.
  EXPECT_EQ(l.Text.get(), "one\r\n\r\n");
}

TEST(StringListTest, CommaAndDelimitedTextQuoteAndReadBack) {
  struct Case {
    std::string in;
    char delimiter;
    bool strict;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a, b,\"c d\",\"e\"\"f\",", ',', false, {"a", "b", "c d", "e\"f", ""}},
      {"a b", ',', false, {"a", "b"}},  // blanks separate too
      {"  ", ',', false, {}},
      {"a b;c", ';', true, {"a b", "c"}},
      {"\"x;y\";;z", ';', true, {"x;y", "", "z"}},
      {"\"open", ',', false, {"open"}},  // quote never closed: taken to the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    TStringList l;
    l.Delimiter = c.delimiter;
    l.StrictDelimiter = c.strict;
    l.DelimitedText = c.in;
    EXPECT_EQ(Items(l), c.want);
    TStringList back;
    back.Delimiter = c.delimiter;
    back.StrictDelimiter = c.strict;
    // Written text may differ from the input ("a b" need not return with a blank), so the items
    // are compared, not the strings.
    back.DelimitedText = l.DelimitedText.get();
    EXPECT_EQ(Items(back), c.want);
  }
  TStringList l;
  l.Add("plain");
  l.Add("with space");
  l.Add("quo\"te");
  l.Add("");
  // Blanks force quotes, since an unquoted one would split the item on reading.
  EXPECT_EQ(l.CommaText.get(), "plain,\"with space\",\"quo\"\"te\",\"\"");
}

TEST(StringListTest, ValuesByNameIgnoreCaseAndEmptyDeletes) {
  TStringList l;
  l.Add("Port=COM1");
  l.Add("Speed=4800");
  l.Add("NoSeparator");
  EXPECT_EQ(l.Values["port"].get(), "COM1");
  EXPECT_EQ(l.Values["Missing"].get(), "");
  EXPECT_EQ(l.Names[1], "Speed");
  EXPECT_EQ(l.Names[2], "");
  EXPECT_EQ(l.IndexOfName("SPEED"), 1);
  l.Values["Speed"] = "38400";
  EXPECT_EQ(l.Strings[1].get(), "Speed=38400");
  l.Values["Parity"] = "N";
  EXPECT_EQ(l.Strings[3].get(), "Parity=N");
  l.Values["Port"] = "";
  // Deleting "Port" shifts the later items down, so index 0 below is "Speed".
  EXPECT_EQ(Items(l), (std::vector<std::string>{"Speed=38400", "NoSeparator", "Parity=N"}));
  l.ValueFromIndex[0] = "9600";
  EXPECT_EQ(l.Strings[0].get(), "Speed=9600");
}

}  // namespace
}  // namespace kovren::vcl
