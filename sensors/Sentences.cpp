/*
 * Keeps one constant row per known sentence and answers lookups by enum value, by table number, by
 * check number, or by start character and three letters. The reverse indexes are derived from the
 * rows at compile time, so a number or name is changed in the row table alone. Row 0, the None
 * row, doubles as the "not found" answer throughout. Nothing is written at run time, so no call
 * order is needed, and returned pointers and references stay valid for the whole program.
 */
#include "sensors/Sentences.h"

#include <array>
#include <cstdint>

namespace kovren {

namespace {

using S = Sentence;

// One row per enum value, in the enum's order.
constexpr SentenceNumbers kSentenceRows[kSentenceCount] = {
    {S::None, "?", 0, 0},
    {S::Gga, "GGA", 1, 34},    {S::Gll, "GLL", 2, 35},    {S::Vtg, "VTG", 3, 98},
    {S::Rmc, "RMC", 4, 69},    {S::Ttm, "TTM", 5, 85},    {S::Hdt, "HDT", 6, 43},
    {S::Gns, "GNS", 7, 36},    {S::Dpt, "DPT", 8, 23},    {S::Dbt, "DBT", 9, 20},
    {S::Mtw, "MTW", 10, 58},   {S::Rsd, "RSD", 11, 74},   {S::Osd, "OSD", 12, 64},
    {S::Vhw, "VHW", 13, 94},   {S::Zda, "ZDA", 14, 106},  {S::Mwv, "MWV", 15, 60},
    {S::Rot, "ROT", 16, 71},   {S::Wpl, "WPL", 17, 102},  {S::Rte, "RTE", 18, 75},
    {S::Vbw, "VBW", 19, 89},   {S::Alr, "ALR", 20, 10},   {S::Abk, "ABK", 21, 2},
    {S::Vdm, "VDM", 22, 90, '!'},   {S::Vdo, "VDO", 23, 91, '!'},   {S::Dtm, "DTM", 24, 26},
    {S::Rsa, "RSA", 25, 73},   {S::Brg, "BRG", 26, 0},    {S::Ths, "THS", 27, 79},
    {S::Nrx, "NRX", 28, 63},   {S::Ack, "ACK", 29, 5},    {S::Vdr, "VDR", 30, 92},
    {S::Alf, "ALF", 31, 112},  {S::Acn, "ACN", 32, 110},  {S::Hbt, "HBT", 33, 41},
    {S::Alc, "ALC", 34, 111},  {S::Arc, "ARC", 35, 113},  {S::Ttd, "TTD", 36, 84, '!'},
    {S::Tlb, "TLB", 37, 80},   {S::Nsr, "NSR", 38, 114},  {S::Nrm, "NRM", 39, 62},
    {S::Prho, "PRHO", 87, 0},  {S::Pessd, "PESSD", 88, 0}, {S::Prtnt, "PRTNT", 89, 0},
    {S::UserData, "PKVRP", 90, 0}, {S::Pkvrc, "PKVRC", 91, 0}, {S::Polop, "POLOP", 92, 0},
    {S::Pobln, "POBLN", 93, 0}, {S::Prtns, "PRTNS", 94, 0}, {S::Orca, "DNCN", 95, 0},
    {S::Panzr, "PANZR", 96, 0}, {S::Iicts, "IICTS", 97, 0}, {S::Padrt, "PADRT", 98, 0},
    {S::Panzs, "PANZS", 99, 0},
    {S::Abm, "ABM", 0, 3, '!'},     {S::Bbm, "BBM", 0, 12, '!'},    {S::Meb, "MEB", 0, 55, '!'},
    {S::Gen, "GEN", 0, 32},    {S::Trc, "TRC", 0, 82},    {S::Trd, "TRD", 0, 83},
    {S::Tut, "TUT", 0, 86},    {S::Txt, "TXT", 0, 87},    {S::Ver, "VER", 0, 93},
    {S::Xdr, "XDR", 0, 103},   {S::Rrt, "RRT", 0, 115},
};

// NumbersOf uses the enum value directly as the row index, so a swapped row would give the wrong
// numbers. A row left out fails here too: the unfilled last element has sentence None, which is
// not its index.
constexpr bool RowsInEnumOrder() {
  for (int i = 0; i < kSentenceCount; ++i)
    if (static_cast<int>(kSentenceRows[i].sentence) != i) return false;
  return true;
}
static_assert(RowsInEnumOrder(), "one row per sentence, in the enum's order");

// Number -> sentence, built from the rows.
template <int N, int SentenceNumbers::*Field>
constexpr std::array<Sentence, N> IndexBy() {
  // Zero-filled means Sentence::None, so gaps such as table numbers 40..86 need no entry.
  std::array<Sentence, N> index{};
  // Rows with number 0 are skipped. If two rows shared a number, the later one would win.
  for (const SentenceNumbers& row : kSentenceRows)
    if (row.*Field > 0 && row.*Field < N) index[static_cast<size_t>(row.*Field)] = row.sentence;
  return index;
}
// The size is one more than the highest number, since IndexBy drops a number equal to N.
constexpr auto kByTableNumber = IndexBy<100, &SentenceNumbers::tableNumber>();
constexpr auto kByCheckNumber = IndexBy<116, &SentenceNumbers::checkNumber>();

// The input table's rows by their three letters (A..Z each), looked up for
// every sentence received: 0 none, else the row's place in kSentenceRows.
constexpr int LetterKey(char a, char b, char c) { return ((a - 'A') * 26 + (b - 'A')) * 26 + (c - 'A'); }
constexpr bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
// "GGA" has the key (6 * 26 + 6) * 26 + 0 = 4212, and that slot holds 1, its row.
constexpr auto kInputRowByLetters = [] {
  std::array<uint8_t, 26 * 26 * 26> index{};
  for (int i = 0; i < kSentenceCount; ++i) {
    const SentenceNumbers& row = kSentenceRows[i];
    // The range test also keeps out the None row, whose name "?" is too short to read three
    // letters from, and "PRHO", which would be filed under PRH.
    if (row.tableNumber >= 1 && row.tableNumber <= kInputTableSize)
      index[static_cast<size_t>(LetterKey(row.name[0], row.name[1], row.name[2]))] = static_cast<uint8_t>(i);
  }
  return index;
}();

constexpr bool InputRowsAreThreeLetters() {
  for (const SentenceNumbers& row : kSentenceRows)
    if (row.tableNumber >= 1 && row.tableNumber <= kInputTableSize &&
        !(IsLetter(row.name[0]) && IsLetter(row.name[1]) && IsLetter(row.name[2]) && row.name[3] == 0))
      return false;
  return true;
}
static_assert(InputRowsAreThreeLetters(), "the input table's sentences are named by three letters");

}  // namespace

const SentenceNumbers* InputTableRow(char start, std::string_view letters) {
  // Letters outside A..Z must be refused before the key is computed, or it could index outside the
  // array.
  if (letters.size() != 3 || !IsLetter(letters[0]) || !IsLetter(letters[1]) || !IsLetter(letters[2])) return nullptr;
  const uint8_t i = kInputRowByLetters[static_cast<size_t>(LetterKey(letters[0], letters[1], letters[2]))];
  // The start character must match as well: '!' with "VDM" finds row 22, '$' with "VDM" gives
  // null.
  return i != 0 && kSentenceRows[i].start == start ? &kSentenceRows[i] : nullptr;
}

const SentenceNumbers& NumbersOf(Sentence s) {
  const int i = static_cast<int>(s);
  return kSentenceRows[i >= 0 && i < kSentenceCount ? i : 0];
}

// An unrecognised line arrives here with number 0 and gets None.
Sentence SentenceOfTableNumber(int n) {
  return n > 0 && n < static_cast<int>(kByTableNumber.size()) ? kByTableNumber[static_cast<size_t>(n)] : S::None;
}

// The two numberings are not interchangeable: 5 is ACK here but TTM as a table number.
Sentence SentenceOfCheckNumber(int32_t n) {
  return n > 0 && n < static_cast<int32_t>(kByCheckNumber.size()) ? kByCheckNumber[static_cast<size_t>(n)]
                                                                   : S::None;
}

}  // namespace kovren
