// Every way the check knows a value is filled, and the ways it is not.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fx {

struct State {
  bool rotated = false;        // only the test writes it
  int objectTime = 0;          // nothing writes it: a zero default
  int limit = 30;              // a default that holds
  int retries = 3;             // a default only the test changes
  int assigned = 0;
  int counted = 0;
  int stepped = 0;
  int byReference = 0;
  int byConstReference = 0;    // passed on, never written
  int byAddress = 0;
  bool shownA[2] = {};         // written through a pointer one of them decays to
  bool shownB[2] = {};
  double departure = 0;        // written through a reference member of a row
  std::vector<int> filled;
  std::vector<int> neverFilled;  // only its size is read
  std::vector<int> elementSet;
  std::vector<int> elementRead;  // x = v[0] only
  std::function<void()> installed;
  std::function<void()> testHook;  // only the test installs it
  void (*callback)(int) = nullptr;  // nothing installs it
  std::atomic<bool> stop{false};
  std::vector<int> loopFilled;
  char name[16];
  int perType[4] = {};         // ++perType[k]
  int readOnlyTable[4] = {};   // only x = a[k]
  char buffer[8] = {};         // handed out as char*
  struct Lock { void Enter(); } lock;  // taken by a guard's constructor
};
inline char* Buffer(State& s) { return s.buffer; }
struct Guard { explicit Guard(State::Lock& l) : held(l) { held.Enter(); } State::Lock& held; };

// A record read whole from a file, and one laid over a buffer.
struct FileRecord { int32_t id; int32_t size; };
struct Overlay { uint16_t kind; uint16_t length; };

// Aggregate and designated initialisation.
struct Pair { int first; int second; int third; };  // third: nobody fills it
struct Named { int a; int b; };

class Built {
 public:
  explicit Built(int v);
  int Given() const { return given_; }
  int Zeroed() const { return zeroed_; }
 private:
  int given_;
  int zeroed_;                 // its constructor sets 0: a default
};

// Items only looked at; a record a library returns by value.
struct Item { int weight; };   // nobody fills it
struct Library { int handle; };
extern "C" Library OpenLibrary(const char* name);
int Weigh(const std::vector<Item>& items);

union Word { uint32_t whole; uint8_t bytes[4]; };

extern int ScreenWidthPx;      // only the test sets it
extern int ConfiguredWidth;
extern const int kFixed;
struct Counters { static int total; };  // nothing writes it

struct Column { const char* title; int State::*field; };

template <class T>
void Fill(T& t) { t.templateFilled = 1; }
struct Templated { int templateFilled = 0; };
// A table of a template, its type worked out only when instantiated.
template <class M>
double Corners(double a, M map) {
  const struct { int c; double share; } corners[] = {{1, a}, {2, a}};
  double sum = corners[0].share;
  for (const auto& k : corners) sum += map(k.share);
  return sum;
}

int Use(const State& s, const Pair& p, const Named& n, const Built& b, Word w, const Templated& t);
void Reference(int& out);
void Consume(const int& in);
int OnlyTestsCall();
int ProductionCalls();
struct Base { virtual ~Base() = default; virtual int Hooked() { return 0; } };
struct Derived : Base { int Hooked() override { return 1; } };

struct Options;
void ReadSettings(const char* path);
extern struct Loaded {
  std::string exportId;        // read from the file, used by nobody
  int used = 0;
  std::string wrapped;         // read through a wrapper, used by nobody
  std::string savedBack;       // read and written back, used by nobody
} Settings;

}  // namespace fx
