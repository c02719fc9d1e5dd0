// The sentences this system knows by name, each with its two numbers: its
// place in the sentence input's table (SentenceTableNumber: 1..39, and
// 87..99 for the proprietary sentences the input recognises itself) and its
// place in the IEC 61162-450 formatter table (FormatterNumberOf: 1..115),
// by which the gate picks its field check. A sentence missing from one of
// the tables has 0 there.
//
// Pure functions over a constant table: any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovren {

enum class Sentence : uint8_t {
  None,
  // The sentence input's table, in its order.
  Gga, Gll, Vtg, Rmc, Ttm, Hdt, Gns, Dpt, Dbt, Mtw, Rsd, Osd, Vhw, Zda, Mwv, Rot, Wpl, Rte, Vbw, Alr,
  Abk, Vdm, Vdo, Dtm, Rsa, Brg, Ths, Nrx, Ack, Vdr, Alf, Acn, Hbt, Alc, Arc, Ttd, Tlb, Nsr, Nrm,
  // Proprietary sentences the input recognises by their start.
  Prho, Pessd, Prtnt, UserData, Pkvrc, Polop, Pobln, Prtns, Orca, Panzr, Iicts, Padrt, Panzs,
  // Formatters with a field check of their own that the input does not handle.
  Abm, Bbm, Meb, Gen, Trc, Trd, Tut, Txt, Ver, Xdr, Rrt,
  Count
};
inline constexpr int kSentenceCount = static_cast<int>(Sentence::Count);

struct SentenceNumbers {
  Sentence sentence;
  const char* name;     // the three letters, or the proprietary start ("PRHO")
  int tableNumber;      // SentenceTableNumber, 0 none
  int checkNumber;      // FormatterNumberOf, 0 none
  char start = '$';     // the start character ('!' for encapsulated sentences)
};

// The sentence input's table runs 1..kInputTableSize; the proprietary
// sentences above it are recognised by their starts.
inline constexpr int kInputTableSize = 39;

// The row of `s` (the None row for anything outside the enum).
const SentenceNumbers& NumbersOf(Sentence s);
// The sentence of a table number (1..99) or of a formatter number (1..115);
// Sentence::None for numbers without one.
Sentence SentenceOfTableNumber(int tableNumber);
Sentence SentenceOfCheckNumber(int32_t checkNumber);
// The row of the input's table (1..kInputTableSize) with this start
// character and three letters; null when there is none.
const SentenceNumbers* InputTableRow(char start, std::string_view letters);

}  // namespace kovren
