// Whether an S-63 source may be loaded: the authentication checks a load
// command makes before any thread starts.
//
// A source whose signatures no certificate confirms is refused, and a
// source of low confidence needs the operator's yes. An automatic load
// (started by a plugged-in medium) asks no questions, so it never loads
// such a source unseen: it stops and leaves the source on its page with the
// reason, and the operator decides with the load button.
#pragma once

#include <string>

namespace kovren {

// The medium's authentication as the analysis found it.
struct S63SourceTrust {
  bool signedBySa = false;          // ENC signatures confirmed by the SA certificate
  bool signedByTrusted = false;     // ... by another trusted certificate
  bool signedByIncluded = false;    // ... by a data server certificate on the medium
  int confidence = 0;               // below 4 is low
  bool suppressLowWarningA = false;  // the medium's two flags that waive the warning
  bool suppressLowWarningB = false;
};

enum class S63LoadGate {
  Proceed,
  Refused,              // no certificate confirms the signatures (-25)
  AskLowConfidence,     // an operator's load: ask the question
  StoppedForOperator,   // an automatic load of a low-confidence source
};

// The gate and, for every outcome but Proceed, the text to show.
S63LoadGate CheckS63LoadGate(const S63SourceTrust& trust, bool autoLoading, std::string* text);

inline constexpr const char* kLowConfidenceQuestion =
    "Warning: Confidence of authenticity is low for this S-63 data source!\n"
    "This means that the system cannot independently verify the authenticity of the charts.\n"
    "Do you still want to load?";
inline constexpr const char* kLowConfidenceStopped =
    "Warning: Confidence of authenticity is low for this S-63 data source!\n"
    "This means that the system cannot independently verify the authenticity of the charts.\n"
    "The automatic load was stopped: press LOAD CHARTS to load it anyway.";

}  // namespace kovren
