/*
 * Turns the text of an optimizer document into element objects, and keywords into numbers and
 * back. Each Accept method skips what precedes the root, matches the root tag and hands over to
 * CreateAndParse, which creates the element for a ClassIndex and lets it parse itself from the
 * context. Position and error state live in the xmlBContext passed in, so one shared instance
 * serves all callers. Many mismatches are only recorded in the context and reading goes on;
 * CreateAndParse then tests errorFlag and drops the finished element. ReadKeyword and KeywordText
 * share the tables below, so a number read from a keyword prints as that same keyword.
 */
#include "xmlbinding/SWRoutingAcceptor_.h"

#include <algorithm>
#include <string_view>

#include "xmlbinding/SWRouting.h"

namespace SWRouting {

namespace {

// Consumes one character and then makes the end check, so the two stay paired wherever this file
// moves forward by a single character.
void Step(xmlBContext& c) {
  c.Advance();
  c.CheckNotAtEnd();
}

// A keyword enumeration: its keywords in number order (number = index + 1)
// and the number of the message recorded where several keywords share the
// characters read and the next one selects none of them.
struct KeywordTable {
  // The order is part of the contract: a keyword's number is its place here, counted from 1.
  // Moving or inserting a word renumbers those after it, for reading and printing alike. 0 stays
  // free for "no keyword".
  std::initializer_list<std::string_view> words;
  // Stays 0 where ReadKeyword cannot reach that message: either no two keywords start with the
  // same letter, or the ones that do are a keyword and its longer continuation.
  int ambiguity;
};

// The tables are function statics, built on first use and kept until the program ends, so the
// returned reference and the texts taken from it stay valid. A value outside the switch gets the
// empty table, for which ReadKeyword returns 0 and KeywordText returns "".
const KeywordTable& TableOf(Keywords k) {
  static const KeywordTable kLegType{{"RL", "GC", "Transit"}, 0};
  static const KeywordTable kWaypointType{{"User", "Opt", "Perf", "Stop"}, 0};
  static const KeywordTable kStatus{
      {"Idle", "Running", "CompletedWithSuccess", "CompletedWithError"}, 113};
  static const KeywordTable kAccuracy{{"High", "Normal", "Low"}, 0};
  static const KeywordTable kSpread{{"Wide", "Normal", "Narrow"}, 121};
  static const KeywordTable kPriority{
      {"FixedTargetArrivalTime", "ShortestSailingTime", "LowestFuelConsumption", "LowestTotalCost"},
      126};
  static const KeywordTable kRequestType{
      {"EvaluateRoute", "EvaluateRouteWithDynamics", "OptimizeRoute", "OptimizeRouteWithDynamics"}, 0};
  static const KeywordTable kBoolean{{"false", "true"}, 0};
  static const KeywordTable kNone{{}, 0};
  switch (k) {
    case Keywords::LegType: return kLegType;
    case Keywords::WaypointType: return kWaypointType;
    case Keywords::CalculationStatus: return kStatus;
    case Keywords::OptimizerAccuracy: return kAccuracy;
    case Keywords::OptimizerGeographicSpread: return kSpread;
    case Keywords::OptimizerPriority: return kPriority;
    case Keywords::RequestType: return kRequestType;
    case Keywords::Boolean: return kBoolean;
  }
  return kNone;
}

// Compares the rest of a keyword: one character stepped over, two or three
// as a unit (consumed only on success), a longer rest as a whole string
// (the position restored on failure). An empty rest matches.
bool MatchRest(xmlBContext& c, std::string_view rest) {
  switch (rest.size()) {
    case 0: return true;
    case 1:
      if (c.Current() != rest[0]) return false;
      Step(c);
      return true;
    case 2: return c.Match2(rest[0], rest[1]);
    case 3: return c.Match3(rest[0], rest[1], rest[2]);
    default: return c.MatchString(rest);
  }
}

}  // namespace

// The characters are followed through the keywords that begin with the
// current one: their common beginning must follow as a whole; then a
// single keyword is complete, a keyword that a longer one continues takes
// the longer one when its rest follows, and several keywords are told
// apart by the next character.
int32_t SWRoutingAcceptor_::ReadKeyword(Keywords table, xmlBContext& c) {
  // Outcomes differ in what they leave behind. With no candidate, 0 is returned with nothing
  // consumed and no error recorded. If the shared beginning fails to match, 0 is returned without
  // an error, but the first character has been consumed. A failure after several keywords have
  // matched their shared beginning is recorded in the context.
  const KeywordTable& t = TableOf(table);
  struct Candidate {
    std::string_view word;
    int32_t number;
  };
  // The longest table has four words, so eight places hold every candidate; the bound in the loop
  // below matters only if a table grows past that.
  Candidate live[8];
  size_t n = 0;
  int32_t number = 0;
  for (std::string_view w : t.words) {
    ++number;
    if (!w.empty() && w[0] == c.Current() && n < std::size(live)) live[n++] = {w, number};
  }
  if (n == 0) return 0;
  Step(c);
  // The beginning the candidates share.
  size_t common = live[0].word.size();
  // The shared length can only shrink from one candidate to the next. For 'C' in the status table
  // it starts at 20, the length of CompletedWithSuccess, and drops to 13 ("CompletedWith") against
  // CompletedWithError. For Normal and Narrow it is 1, so the rest to match is empty and the next
  // letter, 'o' or 'a', decides.
  for (size_t i = 1; i < n; ++i) {
    size_t k = 0;
    while (k < common && k < live[i].word.size() && live[i].word[k] == live[0].word[k]) ++k;
    common = k;
  }
  // The first character was consumed by Step, hence the offset of 1. With a single candidate the
  // shared beginning is the entire word, so a match here completes it.
  if (!MatchRest(c, live[0].word.substr(1, common - 1))) return 0;
  if (n == 1) return live[0].number;
  // A keyword that a longer one continues (EvaluateRoute...WithDynamics).
  for (size_t i = 0; i < n; ++i) {
    // A candidate exactly as long as the shared beginning is itself a complete keyword.
    // EvaluateRoute has 13 letters: followed by 'W' and "ithDynamics" the result is 2, followed by
    // '<' it is 1. This must run before the next loop, which indexes each word at the shared
    // length and so relies on every word being longer.
    if (live[i].word.size() != common) continue;
    for (size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      if (c.Current() != live[j].word[common]) return live[i].number;
      Step(c);
      return c.MatchString(live[j].word.substr(common + 1)) ? live[j].number : live[i].number;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    if (live[i].word[common] != c.Current()) continue;
    Step(c);
    const std::string_view rest = live[i].word.substr(common + 1);
    // The letter just read has already settled the choice, so a wrong ending is recorded as an
    // error and the number is still returned. After "CompletedWithS", for example, the result is 3
    // whether or not "uccess" follows.
    if (!MatchRest(c, rest)) c.ErrorF("String expected: %s\n", std::string(rest).c_str());
    return live[i].number;
  }
  c.ErrorF("Other character expected (%d)", t.ambiguity);
  return 0;
}

const char* SWRoutingAcceptor_::KeywordText(Keywords table, int32_t number) {
  const KeywordTable& t = TableOf(table);
  // The test against 1 comes first so that a negative number is not converted to a huge unsigned
  // one. For LegType, 2 gives "GC", while 0 and 4 give "".
  if (number < 1 || static_cast<size_t>(number) > t.words.size()) return "";
  // The tables hold literals, so the text ends where the keyword does.
  return (t.words.begin() + (number - 1))->data();
}

// Returns plain 0 or 1, unlike ReadKeyword with Keywords::Boolean, which gives 1 for "false", 2
// for "true" and 0 for neither; the two results must not be mixed. Accepted are digits,
// true/false, yes/no and on/off in lower or upper case, and some with only a leading capital. A
// misspelt word is recorded as an error and a value still comes back, so the context has to be
// consulted to tell a real 0 from a failed one.
int32_t SWRoutingAcceptor_::ReadBoolean(xmlBContext& c) {
  const char first = c.Current();
  auto stepIf = [&](char ch) {
    if (c.Current() != ch) return false;
    Step(c);
    return true;
  };
  switch (first) {
    case '0': Step(c); return 0;
    case '1': Step(c); return 1;
    case 't':
      Step(c);
      if (!c.Match3('r', 'u', 'e')) c.ErrorF("String expected: %c%c%c\n", 'r', 'u', 'e');
      return 1;
    case 'T':
      Step(c);
      // The second letter fixes the case of the remainder: "TRUE" and "True" pass, "TRue" is
      // recorded as an error.
      if (stepIf('R')) {
        if (!c.Match2('U', 'E')) c.ErrorF("String expected: %c%c\n", 'U', 'E');
        return 1;
      }
      if (stepIf('r')) {
        if (!c.Match2('u', 'e')) c.ErrorF("String expected: %c%c\n", 'u', 'e');
        return 1;
      }
      c.Error("Other character expected (155)");
      return 0;
    case 'f':
      Step(c);
      if (!c.MatchString("alse")) c.ErrorF("String expected: %s\n", "alse");
      return 0;
    case 'F':
      Step(c);
      if (stepIf('A')) {
        if (!c.Match3('L', 'S', 'E')) c.ErrorF("String expected: %c%c%c\n", 'L', 'S', 'E');
        return 0;
      }
      if (stepIf('a')) {
        if (!c.Match3('l', 's', 'e')) c.ErrorF("String expected: %c%c%c\n", 'l', 's', 'e');
        return 0;
      }
      c.Error("Other character expected (167)");
      return 0;
    case 'y':
    case 'Y': {
      const bool lower = first == 'y';
      Step(c);
      // The letters after y are optional and record no error, so "y", "ye" and "yes" all give 1;
      // "n" and "no" below work the same way.
      if (stepIf(lower ? 'e' : 'E')) stepIf(lower ? 's' : 'S');
      return 1;
    }
    case 'n':
    case 'N':
      Step(c);
      stepIf(first == 'n' ? 'o' : 'O');
      return 0;
    case 'o':
    case 'O': {
      Step(c);
      if (stepIf('n') || (first == 'O' && stepIf('N'))) return 1;
      // The second f must repeat the case of the first: "Off" and "OFF" pass, "OFf" is recorded as
      // an error. An upper-case F is accepted only after a capital O.
      const char f = c.Current();
      if (f == 'f' || (first == 'O' && f == 'F')) {
        Step(c);
        if (!stepIf(f)) c.ErrorF("Char expected: %c\n", f);
        return 0;
      }
      c.Error(first == 'o' ? "Other character expected (146)" : "Other character expected (161)");
      return 0;
    }
    default:
      c.Error("Other character expected (170)");
      return 0;
  }
}

// ---------------------------------------------------------------------------

SWRoutingAcceptor_::SWRoutingAcceptor_()
    : xmlBTextOps(178, 179), factory_(std::make_unique<SWRoutingFactory>()) {}
// Defined here rather than inline because destroying factory_ needs the complete SWRoutingFactory,
// which SWRouting.h defines only after including the acceptor's own header.
SWRoutingAcceptor_::~SWRoutingAcceptor_() = default;

// The language guarantees that a function static is initialized once, even when several threads
// arrive here first.
const SWRoutingAcceptor_& SWRoutingAcceptor_::Instance() {
  static const SWRoutingAcceptor_ instance;
  return instance;
}

std::unique_ptr<xmlBBase> SWRoutingAcceptor_::CreateEmpty(int classIndex) const {
  return factory_->NewByIndex(classIndex);
}

// Returns a complete element or null, never a partly read one. The caller has already consumed the
// start tag's name. errorFlag belongs to the whole context, so an error recorded earlier, such as
// a mismatched tag name, also discards an element whose own content parsed well.
std::unique_ptr<xmlBBase> SWRoutingAcceptor_::CreateAndParse(int classIndex, xmlBContext& context,
                                                             const char* endTag, int reserved) const {
  std::unique_ptr<xmlBBase> e = CreateEmpty(classIndex);
  if (!e) {
    context.Error("Cannot allocate an element");
    return nullptr;
  }
  if (!context.EnterElement()) return nullptr;  // nesting bounded: outside input
  e->Parse(context, endTag, reserved);
  // Runs after a failed parse too, so that each successful EnterElement is balanced before the
  // error is examined.
  context.LeaveElement();
  if (context.errorFlag) return nullptr;
  return e;
}

namespace {

// The cast is unchecked: T must be the class that the ClassIndex passed to AcceptFixed creates.
// Null passes through as null, and ownership moves to the result.
template <class T>
std::unique_ptr<T> Downcast(std::unique_ptr<xmlBBase> e) {
  return std::unique_ptr<T>(static_cast<T*>(e.release()));
}

// Saves the text between start and the root's '<' in a Request, so that it can be written out
// again. With start 0 and the tag at 40, the first 40 characters are kept. Other classes, a null
// root after a failed parse and an empty stretch are left alone.
void KeepHeader(xmlBBase* root, xmlBContext& c, int32_t start, int32_t tagPos) {
  auto* request = dynamic_cast<Request*>(root);
  if (request && start < tagPos) request->SetHeaderText(c.Substring(start, tagPos - start));
}

}  // namespace

// A document with a fixed root: blanks, the start tag, no letter or digit
// right after it, the root.
static std::unique_ptr<xmlBBase> AcceptFixed(const SWRoutingAcceptor_& a, int classIndex,
                                             xmlBContext& c, int32_t* tagPos = nullptr) {
  c.SkipBlanks();
  if (c.errorFlag) return nullptr;
  // Noted after the blanks and before the tag is matched, so it marks the '<' itself. On the early
  // return above, the caller's value stays untouched.
  if (tagPos) *tagPos = c.GetPos();
  const std::string tag = std::string("<") + SpecOf(classIndex)->element;
  if (!c.MatchString(tag)) c.ErrorF("String expected: %s\n", tag.c_str());
  // MatchString compares only the given characters, so "<Request" also matches the beginning of
  // "<RequestTypeEnum". The 'T' that follows reveals the longer name, and the document is refused.
  if (xmlBContext::IsAlnum(c.Current())) {
    c.Error("White space expected after TAG");
    return nullptr;
  }
  return a.CreateAndParse(classIndex, c, nullptr);
}

std::unique_ptr<Ticket> SWRoutingAcceptor_::AcceptTicket(xmlBContext& c) const {
  return Downcast<Ticket>(AcceptFixed(*this, kTicket, c));
}
std::unique_ptr<Request> SWRoutingAcceptor_::AcceptRequest(xmlBContext& c) const {
  // Taken before AcceptFixed skips anything; otherwise the text in front of the root could not be
  // recovered afterwards.
  const int32_t start = c.GetPos();
  int32_t tagPos = start;
  auto root = AcceptFixed(*this, kRequest, c, &tagPos);
  KeepHeader(root.get(), c, start, tagPos);
  return Downcast<Request>(std::move(root));
}
std::unique_ptr<Response> SWRoutingAcceptor_::AcceptResponse(xmlBContext& c) const {
  return Downcast<Response>(AcceptFixed(*this, kResponse, c));
}
std::unique_ptr<LegTypeEnum> SWRoutingAcceptor_::AcceptLegTypeEnum(xmlBContext& c) const {
  return Downcast<LegTypeEnum>(AcceptFixed(*this, kLegTypeEnum, c));
}
std::unique_ptr<WaypointTypeEnum> SWRoutingAcceptor_::AcceptWaypointTypeEnum(xmlBContext& c) const {
  return Downcast<WaypointTypeEnum>(AcceptFixed(*this, kWaypointTypeEnum, c));
}
std::unique_ptr<CalculationStatusEnum> SWRoutingAcceptor_::AcceptCalculationStatusEnum(
    xmlBContext& c) const {
  return Downcast<CalculationStatusEnum>(AcceptFixed(*this, kCalculationStatusEnum, c));
}
std::unique_ptr<OptimizerAccuracyEnum> SWRoutingAcceptor_::AcceptOptimizerAccuracyEnum(
    xmlBContext& c) const {
  return Downcast<OptimizerAccuracyEnum>(AcceptFixed(*this, kOptimizerAccuracyEnum, c));
}
std::unique_ptr<OptimizerGeographicSpreadEnum>
SWRoutingAcceptor_::AcceptOptimizerGeographicSpreadEnum(xmlBContext& c) const {
  return Downcast<OptimizerGeographicSpreadEnum>(
      AcceptFixed(*this, kOptimizerGeographicSpreadEnum, c));
}
std::unique_ptr<OptimizerPriorityEnum> SWRoutingAcceptor_::AcceptOptimizerPriorityEnum(
    xmlBContext& c) const {
  return Downcast<OptimizerPriorityEnum>(AcceptFixed(*this, kOptimizerPriorityEnum, c));
}
std::unique_ptr<RequestTypeEnum> SWRoutingAcceptor_::AcceptRequestTypeEnum(xmlBContext& c) const {
  return Downcast<RequestTypeEnum>(AcceptFixed(*this, kRequestTypeEnum, c));
}

// Picks the class from the root's name, letter by letter, and returns it as the base type; null
// means that no class fitted or an error was recorded. Adding a root class means adding a branch
// here, as the names are spelled out and not taken from the class tables.
std::unique_ptr<xmlBBase> SWRoutingAcceptor_::AcceptAny(xmlBContext& c) const {
  const int32_t start = c.GetPos();
  c.SkipBlanks();
  if (c.errorFlag) return nullptr;
  const int32_t tagPos = c.GetPos();
  if (c.Current() != '<') {
    c.Error("Other character expected (197)");
    return nullptr;
  }
  Step(c);
  // The rest of the name, compared as a whole; a mismatch is recorded and
  // the class is still created (and destroyed for the error).
  auto rest = [&](const char* text, int classIndex) {
    if (!c.MatchString(text)) c.ErrorF("String expected: %s\n", text);
    return CreateAndParse(classIndex, c, nullptr);
  };
  const char first = c.Current();
  switch (first) {
    case 'C': Step(c); return rest("alculationStatusEnum", kCalculationStatusEnum);
    case 'L': Step(c); return rest("egTypeEnum", kLegTypeEnum);
    case 'T': Step(c); return rest("icket", kTicket);
    case 'W': Step(c); return rest("aypointTypeEnum", kWaypointTypeEnum);
    case 'O': {
      Step(c);
      if (!c.MatchString("ptimizer")) c.ErrorF("String expected: %s\n", "ptimizer");
      // Stops before the next letter is examined, since after a mismatch the position no longer
      // stands behind "Optimizer" and the letter there would say nothing about the class.
      if (c.errorFlag) return nullptr;
      const char k = c.Current();
      if (k == 'A') { Step(c); return rest("ccuracyEnum", kOptimizerAccuracyEnum); }
      if (k == 'G') { Step(c); return rest("eographicSpreadEnum", kOptimizerGeographicSpreadEnum); }
      if (k == 'P') { Step(c); return rest("riorityEnum", kOptimizerPriorityEnum); }
      c.Error("Other character expected (193)");
      return nullptr;
    }
    case 'R': {
      Step(c);
      if (c.Current() == 'e')
        Step(c);
      else
        c.ErrorF("Char expected: %c\n", 'e');
      if (c.errorFlag) return nullptr;
      if (c.Current() == 's') {
        Step(c);
        return rest("ponse", kResponse);
      }
      if (c.Current() != 'q') {
        c.Error("Other character expected (188)");
        return nullptr;
      }
      Step(c);
      if (!c.MatchString("uest")) c.ErrorF("String expected: %s\n", "uest");
      // "Request" is also the beginning of "RequestTypeEnum", so the character behind it decides:
      // for "<Request>" that is '>' and the Request branch below is taken.
      if (c.Current() == 'T') {
        Step(c);
        if (c.MatchString("ypeEnum")) return CreateAndParse(kRequestTypeEnum, c, nullptr);
      }
      auto root = CreateAndParse(kRequest, c, nullptr);
      // Only this branch keeps the leading text, because Request is the class that has a header
      // field.
      KeepHeader(root.get(), c, start, tagPos);
      return root;
    }
    default:
      c.Error("Other character expected (196)");
      return nullptr;
  }
}

}  // namespace SWRouting
