// The container library's text class and typed arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "charts/catalogue/cArray.h"
#include "charts/catalogue/cAssortment.h"
#include "charts/catalogue/cText.h"

namespace kovren::catalogue {
namespace {

// Exercises the text class, the typed arrays and the row order that the tables are built on.
// Fixed-size arrays keep elements in one buffer, text arrays keep offsets into a shared pool, and
// owning arrays destroy the objects whose pointers they hold. A cAssortment built over an array
// maps sorted positions to rows, and searches that are given one answer with positions. Many
// checks concern indexes outside the array, entries that were skipped and sources that lie in the
// buffer being changed.
std::string Chars(const cText& t) { return t.c_str(); }

TEST(cText, TokenizerSkipsEmptyPiecesAndKeepsQuotedDelimiters) {
  cText spec("T,name;;B,layer");
  spec.SetDelimiters(";");
  // The double semicolon encloses an empty piece, which is neither counted nor returned.
  EXPECT_EQ(spec.TokenCount(), 2);
  EXPECT_EQ(Chars(spec.NextToken()), "T,name");
  EXPECT_EQ(Chars(spec.NextToken()), "B,layer");
  // The end gives an empty text. As empty pieces are skipped, an empty result cannot be mistaken
  // for a token.
  EXPECT_EQ(Chars(spec.NextToken()), "");
  EXPECT_EQ(spec.TokenCount(), 2);  // counting does not move the position

  cText quoted("a,\"b,c\",d");
  quoted.SetDelimiters(",", "\"");
  EXPECT_EQ(quoted.TokenCount(), 3);
  EXPECT_EQ(Chars(quoted.NextToken()), "a");
  // The quotes shield the comma and stay in the token, so a caller who wants the bare text has to
  // strip them.
  EXPECT_EQ(Chars(quoted.NextToken()), "\"b,c\"");
  EXPECT_EQ(Chars(quoted.NextToken()), "d");

  cText none("a b");
  EXPECT_EQ(none.TokenCount(), 0);  // no delimiter set yet
  EXPECT_EQ(Chars(none.NextToken()), "");
}

TEST(cText, ComparisonsFoldTheCodePageTable) {
  struct Case {
    const char* key;
    const char* item;
    int32_t n;
    char terminator;
    int want;
  };
  // The first n characters must match and the item must then stop. With terminator 0 it may stop
  // at its end or at a space; with a comma only the comma will do, so plain "abc" fails. With n =
  // 0 nothing is compared and the result is 0.
  const Case words[] = {
      {"ABC", "abc def", 3, 0, 0}, {"ABC", "abcd", 3, 0, 1}, {"ABC", "abc", 3, 0, 0},
      {"ABC", "abc", 3, ',', 1},   {"ABC", "abc,", 3, ',', 0}, {"x", "y", 0, 0, 0},
  };
  for (const Case& c : words) {
    SCOPED_TRACE(std::string(c.key) + " / " + c.item);
    EXPECT_EQ(CompareWordNoCase(c.key, c.item, c.n, c.terminator), c.want);
  }
  EXPECT_EQ(CompareNoCase("achare", "ACHARE"), 0);
  EXPECT_EQ(CompareNoCase("\xE0\x9A\x9C\xB8", "\xC0\x8A\x8C\xA8"), 0);
  EXPECT_EQ(CompareNoCase("\xF7", "\xD7"), 0);  // the whole 0xE0-0xFF row folds
  // As signed chars 0xC0 would be -64 and sort before the letters.
  EXPECT_LT(CompareNoCase("a", "\xC0"), 0);     // folded bytes compare unsigned
  // When one text is the start of the other, the shorter one sorts first.
  EXPECT_EQ(CompareNoCase("ab", "abc"), -1);
  EXPECT_EQ(CompareNoCaseN("ab", "abc", 3), -1);  // the key ends first
  EXPECT_EQ(CompareNoCaseN("abc", "ab", 3), 1);
  // No character breaks the rule in an empty text, so callers that need a number have to test for
  // empty as well; IsNumber does refuse it.
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_FALSE(IsAllDigits("1.2"));
}

TEST(cText, EditingFindingAndNumbers) {
  cText t("..a.b..");
  t.TrimLeft('.');
  t.TrimRight('.');
  EXPECT_EQ(Chars(t), "a.b");
  EXPECT_EQ(t.Find('.'), 1);
  EXPECT_EQ(t.FindLast('x'), -1);
  EXPECT_EQ(cText().Find('a'), -1);
  t.Truncate(9);  // past the length: no change
  EXPECT_EQ(t.Length(), 3);
  t.Truncate(1);
  EXPECT_EQ(Chars(t), "a");
  // Reading just past the end gives 0, and bytes from 0x80 up come back as positive numbers.
  EXPECT_EQ(t.CharAt(1), 0);
  EXPECT_EQ(cText("\xB0").CharAt(0), 0xB0);
  // A zero character adds nothing; stored, it would end the C string early.
  t.AppendChar(0);
  // Source and target are one object, so the old characters must outlive any growth of the buffer.
  t.AppendText(t);
  EXPECT_EQ(Chars(t), "aa");
  // A fraction is cut off, but any other stray character makes the whole result 0: "12a" does not
  // give 12.
  EXPECT_EQ(cText("1.5").ToInt(), 1);
  EXPECT_EQ(cText("12a").ToInt(), 0);
  EXPECT_FALSE(cText("").IsNumber());
  EXPECT_EQ(Chars(cText(-42)), "-42");
  EXPECT_EQ(Chars(cText(u"\u00B0N")), "\xB0N");
  // A text that was never set is not equal to an empty string.
  EXPECT_FALSE(cText().EqualsNoCase(""));
  EXPECT_TRUE(cText("Name").EqualsNoCase("NAME"));

  cText buffer;
  // The buffer comes filled with spaces. After writing through the pointer the caller must call
  // UpdateLength, which finds the terminating zero and sets the length from it, here 3.
  char* b = buffer.GetBuffer(8);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Chars(buffer), "        ");
  std::strcpy(b, "abc");
  EXPECT_EQ(buffer.UpdateLength(), 3);
}

TEST(cText, FormatNeverCutsALongArgument) {
  const std::string arg(300, 'x');
  cText t;
  // The width 10 is only a minimum: all 300 characters are written, and the two brackets make 302.
  t.Format("[%10s]", arg.c_str());
  EXPECT_EQ(t.Length(), 302);
  EXPECT_GE(t.Capacity(), 301);
  EXPECT_EQ(Chars(t), "[" + arg + "]");
  t.Format("%5.2f|%-4d|%x", 3.14159, 7, 255u);
  EXPECT_EQ(Chars(t), " 3.14|7   |ff");
  // A null format leaves the text as it was.
  t.Format(nullptr);
  EXPECT_EQ(Chars(t), " 3.14|7   |ff");
}

// Both kinds of slash count and the last one of either kind ends the directory, which keeps that
// separator. Without any separator the result is empty, even when a file name is passed.
TEST(cText, DirectoryOfTakesTheLaterSeparator) {
  EXPECT_EQ(Chars(cText::DirectoryOf("C:\\a/b\\c.txt", "x.htm")), "C:\\a/b\\x.htm");
  EXPECT_EQ(Chars(cText::DirectoryOf("C:\\a\\b/c.txt", nullptr)), "C:\\a\\b/");
  EXPECT_EQ(Chars(cText::DirectoryOf("c.txt", "x.htm")), "");
  EXPECT_EQ(Chars(cText::DirectoryOf(nullptr, "x.htm")), "");
}

TEST(cArray, GrowthFillAndInsertBeyondTheEnd) {
  cArray a;
  // Elements take four bytes by default, so the first buffer holds four of them.
  EXPECT_EQ(a.CapacityBytes(), 16);
  const uint32_t one = 1, two = 2, nine = 9;
  a.Add(&one);
  a.Add(&two);
  // Two elements are present, so the index is 5 and the count becomes 6, with slots 2 to 4 filled
  // in between.
  EXPECT_EQ(a.SetAt(&nine, static_cast<int32_t>(a.Count()) + 3), 6u);
  EXPECT_EQ(a.CapacityBytes(), 64);  // 16 + 4 × 4 = 32 bytes asked: doubled past it
  EXPECT_EQ(*static_cast<const uint32_t*>(a.GetAt(3)), 0u);  // skipped slots read 0
  EXPECT_EQ(*static_cast<const uint32_t*>(a.GetAt(5)), 9u);
  EXPECT_EQ(a.GetAt(6), nullptr);
  EXPECT_EQ(a.GetAt(-1), nullptr);
  // A negative index inserts nothing, and the unchanged count comes back.
  EXPECT_EQ(a.InsertAt(&one, -1), 6u);
  // An index no buffer can reach is refused, the array stays as it was.
  EXPECT_EQ(a.InsertAt(&one, 0x7FFFFFFF), 6u);
  a.RemoveAt(0);
  // Five elements are left, so index 7 is outside and nothing is removed.
  a.RemoveAt(7);
  EXPECT_EQ(a.Count(), 5u);
  EXPECT_EQ(*static_cast<const uint32_t*>(a.GetAt(0)), 2u);
  for (int i = 0; i < 4; ++i) a.RemoveAt(0);
  EXPECT_EQ(a.Count(), 1u);
  // The capacity does not go below the 16 bytes that a new array has.
  a.SetCapacity(0);
  EXPECT_EQ(a.CapacityBytes(), 16);

  cByteArray bytes;
  const uint8_t b7 = 7;
  bytes.InsertAt(&b7, 20);
  EXPECT_EQ(bytes.Count(), 21u);
  EXPECT_EQ(bytes.GetValue(20), 7);
  EXPECT_EQ(bytes.GetValue(21), 0);
  EXPECT_EQ(bytes.CapacityBytes(), 64);
}

TEST(cArray, SortedSearchesPerKind) {
  cUintArray u;
  for (uint32_t v : {5u, 0xFFFFFFFFu, 1u, 5u}) u.InsertSorted(&v);
  ASSERT_EQ(u.Count(), 4u);
  EXPECT_EQ(u.GetValue(0), 1u);
  EXPECT_EQ(u.GetValue(3), 0xFFFFFFFFu);  // unsigned order
  // Starts as true, so a successful search has to clear it.
  bool notFound = true;
  const uint32_t five = 5, six = 6;
  // Two equal fives are present and either index would do, so the value is compared and not the
  // index.
  EXPECT_EQ(u.GetValue(u.FindSorted(&five, notFound)), 5u);
  EXPECT_FALSE(notFound);
  // For a missing key the result is the place to insert it: after 1, 5, 5 and before the largest
  // value.
  EXPECT_EQ(u.FindSorted(&six, notFound), 3);
  EXPECT_TRUE(notFound);
  // Lowers the values above 4 by 2: both fives become 3, while 1 stays.
  u.LowerAbove(4, 2);
  EXPECT_EQ(u.GetValue(1), 3u);
  EXPECT_EQ(u.GetValue(0), 1u);

  cDoubleArray d;
  for (double v : {2.5, -1.0, 10.0}) d.InsertSorted(&v);
  EXPECT_EQ(d.GetValue(0), -1.0);
  EXPECT_EQ(d.GetValue(2), 10.0);

  cGUIDArray g;
  uint8_t k1[16] = {}, k2[16] = {};
  // The first eight bytes of both keys are zero, so the eight characters behind them decide the
  // order.
  std::memcpy(k1 + 8, "CELLB001", 8);
  std::memcpy(k2 + 8, "CELLA001", 8);
  g.InsertSorted(k1);
  g.InsertSorted(k2);
  EXPECT_EQ(g.FindSortedByTail("CELLB001", notFound), 1);
  EXPECT_FALSE(notFound);
  // Not found, so 2 is the place where it would go, after the other two.
  EXPECT_EQ(g.FindSortedByTail("CELLC001", notFound), 2);
  EXPECT_TRUE(notFound);
}

TEST(cTextArray, EmptyEntriesPoolAndCaseFoldedSortedInserts) {
  cTextArray t;
  EXPECT_EQ(t.PoolCapacity(), 256);
  t.InsertAt("x", 3);
  ASSERT_EQ(t.Count(), 4u);
  EXPECT_EQ(t.GetText(1), nullptr);  // skipped: empty entries, not empty strings
  EXPECT_STREQ(t.GetText(3), "x");
  EXPECT_EQ(t.IndexOf("x", 0), 3);
  t.SetAt(nullptr, 1);
  EXPECT_STREQ(t.GetText(1), "");  // null is stored as an empty string
  // Entry 0 was skipped and holds no string, so it does not match the empty string and the search
  // goes on to entry 1.
  EXPECT_EQ(t.IndexOf("", 0), 1);

  cTextArray s;
  for (const char* v : {"beta", "Alpha", "ALPHA"}) s.InsertSorted(v);
  // "ALPHA" equals "Alpha" when case is folded, and a new equal entry goes in front of the older
  // one.
  EXPECT_STREQ(s.GetText(0), "ALPHA");
  EXPECT_STREQ(s.GetText(1), "Alpha");
  EXPECT_STREQ(s.GetText(2), "beta");

  cTextArray r;
  for (const char* v : {"a", "bb", "ccc"}) r.Add(v);
  const int32_t used = r.PoolUsed();
  r.RemoveAt(1);
  // "bb" gives back its two letters and the terminating zero. The strings behind it move down in
  // the pool, so pointers from GetText do not hold across a removal.
  EXPECT_EQ(r.PoolUsed(), used - 3);
  EXPECT_STREQ(r.GetText(0), "a");
  EXPECT_STREQ(r.GetText(1), "ccc");
  r.RemoveAt(1);  // the string that ends the pool stays used until Clear
  EXPECT_EQ(r.PoolUsed(), used - 3);
  // The source lies in the pool that SetAt is changing, so it has to be read before it is
  // overwritten or moved.
  r.SetAt(r.GetText(0), 0);  // a string of its own pool
  EXPECT_STREQ(r.GetText(0), "a");

  cTextArray big;
  const std::string longText(1000, 'q');
  for (int i = 0; i < 3; ++i) big.Add(longText.c_str());
  // Three strings of 1001 bytes need 3003. Doubling from 256 passes 2048, which is too small, and
  // stops at 4096.
  EXPECT_EQ(big.PoolCapacity(), 4096);
  EXPECT_EQ(std::string(big.GetText(2)), longText);
  big.Clear();
  EXPECT_EQ(big.Count(), 0u);
  EXPECT_EQ(big.PoolCapacity(), 256);
}

TEST(cTextArray, PrefixAndWordSearchesThroughAnOrder) {
  cTextArray t;
  for (const char* v : {"abc", "xyz", "abd"}) t.Add(v);
  // The second argument is the first place to look at, and the length -1 takes the whole key.
  // Starting at 1 passes over "abc" and finds "abd" at 2.
  EXPECT_EQ(t.IndexOfPrefix("AB", 0, -1, nullptr), 0);
  EXPECT_EQ(t.IndexOfPrefix("AB", 1, -1, nullptr), 2);
  EXPECT_EQ(t.IndexOfPrefix("AB", 3, -1, nullptr), -1);
  EXPECT_EQ(t.IndexOfWord("XYZ", 0, -1, 0, nullptr), 1);
  // A word must match to its end, so "XY" does not find "xyz", though as a prefix it would.
  EXPECT_EQ(t.IndexOfWord("XY", 0, -1, 0, nullptr), -1);

  cTextArray names;
  for (const char* v : {"b", "A", "c"}) names.Add(v);
  cAssortment order;
  // Folded, the names sort as A, b, c, so positions 0, 1, 2 map to rows 1, 0, 2. PositionOf goes
  // the other way, and a position outside the order maps to itself.
  order.Build(&names);
  EXPECT_EQ(order.Map(0), 1);
  EXPECT_EQ(order.Map(1), 0);
  EXPECT_EQ(order.Map(2), 2);
  EXPECT_EQ(order.Map(5), 5);
  EXPECT_EQ(order.PositionOf(0), 1);
  EXPECT_EQ(names.IndexOfPrefix("c", 0, -1, &order), 2);  // a position
  EXPECT_EQ(names.IndexOfPrefix("b", 0, -1, &order), 1);
  // Removes row 0 from the order and lowers the rows above it by one, to match an array that has
  // lost that row: 1, 2 become 0, 1.
  order.RemoveRow(0);
  EXPECT_EQ(order.Count(), 2u);
  EXPECT_EQ(order.Map(0), 0);
  EXPECT_EQ(order.Map(1), 1);

  cGUIDArray guids;
  // GUID arrays get no order.
  order.Build(&guids);
  EXPECT_FALSE(order.HasOrder());

  cUintArray numbers;
  for (uint32_t v : {30u, 10u, 20u}) numbers.Add(&v);
  order.Build(&numbers);
  const uint32_t twenty = 20;
  // The sorted rows are 1, 2, 0, so 20 is at position 1 with the order and at row 2 without it.
  EXPECT_EQ(numbers.IndexOfPrefix(&twenty, 0, 0, &order), 1);
  EXPECT_EQ(numbers.IndexOfPrefix(&twenty, 0, 0, nullptr), 2);
}

TEST(cWTextArray, WideStringsInTheirPool) {
  cWTextArray w;
  w.Add(u"one");
  w.InsertAt(u"three", 2);
  EXPECT_EQ(w.GetText(1), nullptr);
  EXPECT_EQ(std::u16string(w.GetText(2)), u"three");
  const int32_t used = w.PoolUsed();
  // Two bytes for each character and for the zero: 8 for "one" and 12 for "three". The skipped
  // entry takes no room.
  EXPECT_EQ(used, 2 * 4 + 2 * 6);
  w.RemoveAt(0);
  EXPECT_EQ(w.PoolUsed(), used - 8);
  EXPECT_EQ(std::u16string(w.GetText(1)), u"three");
  EXPECT_EQ(w.IndexOf(u"three", 0), 1);
}

// Counts destructions, to show each owned object is destroyed exactly once.
struct Counted : cObject {
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }
  int* deaths_;
};

TEST(cOwningArray, DestroysWhatItHoldsOnceAndRefusesToBeCopied) {
  // Declared outside the block because the destructors of the objects write to it when the arrays
  // go.
  int deaths = 0;
  {
    cArrayArray owner;
    for (int i = 0; i < 3; ++i) {
      cObject* o = new Counted(&deaths);
      // The array copies the pointer from the address it is given and owns the object from then
      // on.
      owner.Add(&o);
    }
    cObject* replacement = new Counted(&deaths);
    owner.SetAt(&replacement, 1);
    EXPECT_EQ(deaths, 1);  // only the replaced one
    // Destroying the old object first would destroy the new one as well, since they are the same.
    owner.SetAt(&replacement, 1);  // the same object again: kept
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(owner.IndexOf(&replacement, 0), 1);
    owner.RemoveAt(0);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(owner.Count(), 2u);

    // A copy would leave two owners of one object: refused both ways.
    cArrayArray other;
    EXPECT_FALSE(other.CopyFrom(owner));
    EXPECT_EQ(other.Count(), 0u);
    cUintArray plain;
    EXPECT_FALSE(owner.CopyFrom(plain));
    EXPECT_EQ(owner.Count(), 2u);
    // A pointer with all bits set marks an empty entry. Destroying it as an object would read from
    // an invalid address, so ObjectAt gives null for it.
    cObject* allOnes = reinterpret_cast<cObject*>(~std::uintptr_t{0});
    owner.InsertAt(&allOnes, 5);  // empty entries are never destroyed
    EXPECT_EQ(owner.ObjectAt(5), nullptr);
  }
  // One object was replaced and one removed; the two still held went with the array.
  EXPECT_EQ(deaths, 4);

  cMultitudeArray m;
  cObject* o = new Counted(&deaths);
  m.Add(&o);
  // Here -1 removes the only entry and destroys its object, whereas InsertAt on a plain array
  // ignores -1.
  m.RemoveAt(-1);
  EXPECT_EQ(deaths, 5);
  EXPECT_EQ(m.Count(), 0u);
  EXPECT_EQ(m.ElementSize(), static_cast<int32_t>(sizeof(void*)));
}

TEST(cArray, CopiesOnlyBetweenArraysOfOneKind) {
  cTextArray a;
  a.Add("a");
  a.InsertAt("c", 2);
  cTextArray b;
  // Assign returns the array itself, so the count can be read in the same expression.
  EXPECT_TRUE(b.Assign(a).Count() == 3u);
  EXPECT_STREQ(b.GetText(0), "a");
  // The skipped entry stays empty in the copy and does not turn into an empty string.
  EXPECT_EQ(b.GetText(1), nullptr);
  EXPECT_STREQ(b.GetText(2), "c");
  cUintArray u;
  EXPECT_FALSE(b.CopyFrom(u));  // offsets without a pool would point anywhere
  EXPECT_EQ(b.Count(), 3u);
  cDoubleArray d;
  const double x = 1.5;
  d.Add(&x);
  cDoubleArray e;
  EXPECT_TRUE(e.CopyFrom(d));
  EXPECT_EQ(e.GetValue(0), 1.5);
  EXPECT_EQ(e.ElementSize(), 8);
  e.Clear();
  // Clear drops the elements but not their size, so the array can still take doubles.
  EXPECT_EQ(e.ElementSize(), 8);
}

}  // namespace
}  // namespace kovren::catalogue
