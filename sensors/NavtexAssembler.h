// The parts of one NAVTEX message as a NAVTEX receiver delivers them in NRX
// sentences: each part carries the message's sequential identifier, the
// total number of parts (1..999) and its own number, and a piece of the
// text.
//
// One message is assembled at a time. A part of another message (another
// identifier or total) starts that message; so does any part once the
// message held has had no part for kTimeoutMs, so a message that lost a
// part is given up instead of waiting for the next identifier. A repeated
// part replaces the held one. The store is bounded: at most kMaxParts
// parts of at most kMaxPartChars characters each.
//
// Threads: one thread (the sentence input: main thread).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kovren {

class NavtexAssembler {
 public:
  static constexpr int kMaxParts = 999;
  // The text of one part cannot be longer than the sentence itself.
  static constexpr size_t kMaxPartChars = 82;
  // A receiver sends the parts of a message one after the other; a minute
  // without the next part means it is lost.
  static constexpr uint32_t kTimeoutMs = 60000;

  // True when a part of message (`id`, `total`) arriving at `nowMs` does
  // not belong to the message held (none held, another identifier or
  // total, or the held one timed out).
  bool IsNewMessage(int32_t id, int32_t total, uint32_t nowMs) const;
  // Forgets what is held and starts message (`id`, `total`); false (nothing
  // held afterwards) for a total outside 1..kMaxParts.
  bool Start(int32_t id, int32_t total, uint32_t nowMs);
  // Stores part `number` of the message held; false when it does not
  // belong to it, its number is outside 1..total or its text is too long.
  bool AddPart(int32_t id, int32_t total, int32_t number, std::string text, uint32_t nowMs);
  bool IsComplete() const;
  // The parts' texts joined in number order (empty unless complete).
  std::string JoinedText() const;
  // Nothing held.
  void Clear();

  int32_t Id() const { return id_; }
  int32_t Total() const { return total_; }
  size_t PartCount() const { return parts_.size(); }

 private:
  int32_t id_ = -1;
  int32_t total_ = -1;
  uint32_t lastMs_ = 0;
  std::map<int32_t, std::string> parts_;
};

}  // namespace kovren
