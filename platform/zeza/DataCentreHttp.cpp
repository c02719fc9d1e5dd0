/*
 * Runs request transfers to the data centre's web service on a thread of their own, while callers
 * on another thread queue work and pick up results without waiting for the network. Callers and
 * thread share one state under a critical section; an event wakes the thread, which takes one job
 * at a time and calls libcurl with the lock released. A request yields a ticket, the ticket is
 * polled for status documents, and once a delivery is announced its files are fetched into a
 * staging folder before that status is published. A generation counter marks replaced transfers,
 * so late results of an old job are dropped. The ticket is also kept on disk, so a new transport
 * on the same data folder takes up the pending transfer.
 */
#include "platform/zeza/DataCentreHttp_p.h"

#include <curl/curl.h>

#include <array>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/util/CritSection.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Event.h"
#include "platform/util/FileIo.h"
#include "platform/util/Thread.h"
#include "platform/win/WinErrors.h"

namespace kovren::zeza {

namespace fs = std::filesystem;

// The name comes from the data centre and is appended to the staging and target folders, so
// separators, "." and ".." must stay out or a file could land elsewhere. The limit of 200 counts
// bytes; bytes from 0x80 up are accepted.
bool IsPlainTransferName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  return true;
}

// A ticket becomes a folder name and the content of the stored ticket file. The narrow alphabet
// leaves out dots and separators, and an empty ticket is refused because an empty string means "no
// transfer pending" throughout the transport.
bool IsPlainTicket(std::string_view ticket) {
  if (ticket.empty() || ticket.size() > 64) return false;
  for (unsigned char c : ticket)
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  return true;
}

// Reads one "SIZE NAME" entry per line, ended by LF or CRLF, the last line end being optional.
// Blank lines are skipped but counted, so the number in `error` matches the text. `files` is
// replaced only on success; an empty text succeeds with no files.
bool ParseDeliveryList(std::string_view text, std::vector<std::pair<std::string, uint64_t>>& files,
                       std::string& error) {
  constexpr size_t kMaxFiles = 1000;
  std::vector<std::pair<std::string, uint64_t>> out;
  size_t number = 0;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const auto fail = [&](const char* why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    // Only the first blank separates, so names may hold blanks: "1200 map 1.xml" gives size 1200
    // and the name "map 1.xml".
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return fail("SIZE NAME expected");
    uint64_t size = 0;
    const auto [p, ec] = std::from_chars(line.data(), line.data() + blank, size);
    // The number must fill everything before the blank. "12x a", "-5 a", a line starting with a
    // blank and a value beyond 64 bits all fail here.
    if (ec != std::errc() || p != line.data() + blank) return fail("the size is not a whole number");
    const std::string_view name = line.substr(blank + 1);
    if (!IsPlainTransferName(name)) return fail("the name is not a plain file name");
    // Two entries of one name would share a staging file and overwrite each other.
    for (const auto& f : out)
      if (f.first == name) return fail("the name is repeated");
    if (out.size() >= kMaxFiles) return fail("more than 1000 files");
    out.emplace_back(std::string(name), size);
  }
  files = std::move(out);
  return true;
}

namespace {

constexpr size_t kMaxDocument = 8u << 20;  // a status document or file list
constexpr int kTransferAttempts = 4;
// The Win32 error code in HRESULT form, so a caller can tell a timeout from the general E_FAIL.
const HRESULT kTimeout = static_cast<HRESULT>(0x80070000u | win::ERROR_TIMEOUT);

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A header value without line breaks or other control characters.
std::string HeaderValue(const std::string& s) {
  std::string out;
  for (unsigned char c : s)
    if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
  return out;
}

// The URL without a login part, for texts.
std::string Shown(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t at = url.find('@', scheme == std::string::npos ? 0 : scheme + 3);
  const size_t slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  if (scheme == std::string::npos || at == std::string::npos || (slash != std::string::npos && at > slash))
    return url;
  return url.substr(0, scheme + 3) + url.substr(at + 1);
}

// Outcome of one web service call. `code` tells whether the exchange itself worked and `status`
// what the server answered; both are needed, as a completed exchange can still carry a refusal.
struct Call {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::map<std::string, std::string> headers;  // lower-case names
  bool tooLong = false;
  std::string error;  // curl's detail
};

// Target of a file download. `failed` is set only when writing to disk fails, which lets FetchFile
// tell a full disk from a server that sends too much.
struct FileSink {
  std::FILE* file = nullptr;
  uint64_t room = 0;  // bytes the file may still take
  bool failed = false;
};

}  // namespace

struct HttpTransport::Impl : util::TThread {
  // Takes up a ticket stored by an earlier transport. No lock is needed because the thread is
  // started only after construction; a stored text that is no plain ticket is ignored.
  explicit Impl(std::string folder) : dataFolder(std::move(folder)) {
    std::string stored;
    if (util::ReadFileString(TicketFile(), stored).ok()) {
      while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
      if (IsPlainTicket(stored)) ticket = stored;
    }
  }
  // The thread uses the members below, so it must have ended before they are destroyed. A call
  // under way is cut short by OnProgress, which looks at Terminated().
  ~Impl() override {
    Terminate();
    WaitFor();
  }

  // --- state shared with the main thread (under cs) ---
  util::CritSection cs;
  util::Event wake{false, false};
  HttpSettings settings;
  const std::string dataFolder;
  std::string ticket;                  // the pending transfer
  // There is a single slot: a newer request overwrites one the thread has not taken yet.
  std::optional<std::string> sendDoc;  // queued request
  std::vector<std::string> cancels;    // tickets to give up
  bool pollWanted = false;
  // True from the moment Next hands out a job until it finds nothing left. Peek and Resume ask for
  // no further status meanwhile.
  bool busy = false;
  std::optional<std::string> published;  // newest status, not yet handed out
  std::string handedOut;                 // the status handed out last
  // Once set, it stops further polling and stays until Deliver or a new or dropped request clears
  // it, even after `published` was handed out.
  std::string ready;                     // status whose delivery is complete
  std::vector<std::string> readyFiles;   // its files, whole in the staging folder
  std::optional<std::pair<HRESULT, std::string>> failure;
  // Changed only under cs, but atomic because FetchFile and OnProgress read it without the lock
  // during a transfer.
  std::atomic<uint64_t> generation{0};  // changes when the transfer is replaced

  std::string HttpFolder() const { return (fs::path(dataFolder) / "Http").string(); }
  std::string TicketFile() const { return (fs::path(dataFolder) / "Http" / "transfer.txt").string(); }
  std::string Staging(const std::string& t) const { return (fs::path(dataFolder) / "Http" / t).string(); }

  // Under cs: forgets the transfer (its files and stored ticket too).
  void ForgetTransfer() {
    std::error_code ec;
    // This must come before the ticket is cleared, and only with a ticket: Staging("") names the
    // whole Http folder. A caller that wants the data centre told must queue the ticket in
    // `cancels` beforehand.
    if (!ticket.empty()) fs::remove_all(Staging(ticket), ec);
    fs::remove(TicketFile(), ec);
    ticket.clear();
    published.reset();
    handedOut.clear();
    ready.clear();
    readyFiles.clear();
    failure.reset();
    pollWanted = false;
    // Jobs taken earlier carry the old number. If a file is being fetched under generation 4, the
    // step to 5 makes OnProgress abort it, and Fail and Publish ignore what it reports.
    ++generation;
  }

  // --- the thread ---
  struct Job {
    enum Kind { Send, Poll, Cancel } kind = Poll;
    std::string document, ticket;
    HttpSettings settings;
    uint64_t generation = 0;
  };

  void Execute() override {
    while (!Terminated()) {
      std::array<util::Event*, 2> events{&wake, &TerminatedSignal()};
      // A timeout only marks a poll as wanted; the loop below then takes it like one asked for by
      // the program. That loop runs until the queues are empty, so one wake-up covers several
      // queued jobs.
      if (util::WaitForMultipleEvents(events, false, CheckWaitMs()) == util::WAIT_TIMEOUT) CheckByItself();
      for (Job job; !Terminated() && Next(job);) Run(job);
    }
  }

  // The wait before the transport asks for a status by itself: the check
  // interval while a request is pending with automatic send and receive.
  uint32_t CheckWaitMs() {
    util::AutoLockCritSection lock(cs);
    // Without automatic checking, without a ticket or with a complete delivery there is nothing to
    // ask for, so the thread sleeps until it is woken.
    if (!settings.autoSendReceive || ticket.empty() || !ready.empty()) return util::INFINITE;
    // Zero or a negative interval counts as 20 seconds; a setting of 45 gives a wait of 45000 ms.
    const int32_t seconds = settings.checkReplySeconds > 0 ? settings.checkReplySeconds : 20;
    return static_cast<uint32_t>(seconds) * 1000u;
  }
  void CheckByItself() {
    util::AutoLockCritSection lock(cs);
    // A newer status replaces one not yet handed out: the program is given
    // the newest. A failure waits for the program to see it.
    if (settings.autoSendReceive && !ticket.empty() && ready.empty() && !failure) pollWanted = true;
  }

  bool Next(Job& job) {
    util::AutoLockCritSection lock(cs);
    job = Job{};
    // The job gets its own copy of the settings and the current generation, so it can run without
    // the lock and a later Configure affects only jobs taken afterwards.
    job.settings = settings;
    job.generation = generation;
    // The order is cancel, send, poll: the data centre hears that an old ticket is given up before
    // it gets the request replacing it.
    if (!cancels.empty()) {
      job.kind = Job::Cancel;
      job.ticket = cancels.front();
      cancels.erase(cancels.begin());
    } else if (sendDoc) {
      job.kind = Job::Send;
      job.document = std::move(*sendDoc);
      sendDoc.reset();
    } else if (pollWanted && !ticket.empty()) {
      job.kind = Job::Poll;
      job.ticket = ticket;
      pollWanted = false;
    } else {
      // Reached with nothing to do. A poll wanted without a ticket is discarded here, as there is
      // nothing to ask about.
      busy = false;
      pollWanted = false;
      return false;
    }
    busy = true;
    return true;
  }

  void Run(const Job& job) {
    switch (job.kind) {
      case Job::Cancel: return RunCancel(job);
      case Job::Send: return RunSend(job);
      case Job::Poll: return RunPoll(job);
    }
  }

  // Results of a job count only while its transfer is still the one in force.
  void Fail(const Job& job, HRESULT hr, const std::string& text) {
    util::AutoLockCritSection lock(cs);
    if (job.generation == generation) failure = {hr, text};
  }
  void Publish(const Job& job, const std::string& status) {
    util::AutoLockCritSection lock(cs);
    if (job.generation == generation) published = status;
  }

  // The ticket has already left the list, so a cancel is tried once. A failure goes to the debug
  // output only, since the program has no further interest in that request.
  void RunCancel(const Job& job) {
    Call c;
    Perform(job, "Cancel?ticket=" + Escaped(job.ticket), "", true, nullptr, 0, c);
    if (c.code != CURLE_OK || c.status != 200)
      util::OutputDebugString("<HttpTransport::Cancel> the data centre was not told that request " + job.ticket +
                              " is given up: " + Describe(job, c) + "\n");
  }

  void RunSend(const Job& job) {
    // Parts of transfers given up while their file was being written.
    std::error_code ec;
    // The ticket was forgotten before the request was queued, so no staging folder is in use at
    // this point. Only subfolders are removed.
    for (const auto& entry : fs::directory_iterator(HttpFolder(), ec))
      if (entry.is_directory(ec)) fs::remove_all(entry.path(), ec);
    Call c;
    if (!Perform(job, "SendRequest", job.document, true, nullptr, 0, c)) return Fail(job, Result(c), Describe(job, c));
    const std::string t = c.headers["x-dcam-ticket"];
    // Checked before use because the ticket names the staging folder and is written to disk.
    if (!IsPlainTicket(t))
      return Fail(job, E_FAIL, "The data centre at " + Shown(job.settings.host) +
                                   " answered the request without a usable ticket.");
    {
      util::AutoLockCritSection lock(cs);
      // The program sent or dropped a request while this one was on its way. The data centre has
      // accepted it all the same, so its ticket is queued for cancelling instead of becoming the
      // pending one.
      if (job.generation != generation) {
        cancels.push_back(t);  // replaced meanwhile
        wake.Set();
        return;
      }
      ticket = t;
      fs::create_directories(HttpFolder(), ec);
      // A failed write does not fail the request: the transfer goes on in memory and merely cannot
      // be taken up by a later transport.
      const util::FileResult r = util::WriteFileAtomic(TicketFile(), t + "\n");
      if (!r.ok()) util::OutputDebugString("<HttpTransport::Send> the transfer is not kept: " + r.message + "\n");
    }
    if (!c.body.empty()) Publish(job, c.body);
  }

  // Asks for the status once. A plain status is published at once; one that announces a delivery
  // is held back until its files are fetched, so whoever sees it can call Deliver straight away.
  void RunPoll(const Job& job) {
    Call c;
    if (!Perform(job, "Status?ticket=" + Escaped(job.ticket), "", false, nullptr, 0, c))
      return Fail(job, Result(c), Describe(job, c));
    if (Lower(c.headers["x-dcam-delivery"]) != "ready") return Publish(job, c.body);
    std::string error;
    std::vector<std::pair<std::string, uint64_t>> files;
    if (!FetchDelivery(job, files, error)) {
      // An empty reason means the transfer was replaced or the thread is stopping, which is no
      // failure to report.
      if (!error.empty()) Fail(job, E_FAIL, error);
      return;
    }
    // The status and its file names are set under one lock, so Peek and Deliver never see one
    // without the other. The generation is checked again because the transfer may have been
    // replaced after the last file arrived.
    util::AutoLockCritSection lock(cs);
    if (job.generation != generation) return;
    published = c.body;
    ready = c.body;
    readyFiles.clear();
    for (const auto& f : files) readyFiles.push_back(f.first);
  }

  // Every file of the delivery complete in the staging folder; false with
  // the reason (empty when the transfer was replaced or stopped).
  bool FetchDelivery(const Job& job, std::vector<std::pair<std::string, uint64_t>>& files, std::string& error) {
    Call list;
    if (!Perform(job, "Files?ticket=" + Escaped(job.ticket), "", false, nullptr, 0, list)) {
      error = Describe(job, list);
      return false;
    }
    std::string why;
    if (!ParseDeliveryList(list.body, files, why)) {
      error = "The data centre's list of delivered files is malformed: " + why + ".";
      return false;
    }
    const std::string staging = Staging(job.ticket);
    std::error_code ec;
    fs::create_directories(staging, ec);
    // Files are fetched one after another and the first failure ends the round. Those already
    // whole stay in staging, and the next poll passes over them.
    for (const auto& [name, size] : files)
      if (!FetchFile(job, staging, name, size, error)) return false;
    return true;
  }

  // Fetches one file into "NAME.part" and renames it when its size is right, so a name without the
  // suffix stands for a finished file. Returns false with `error` unset when the transfer was
  // replaced or stopped.
  bool FetchFile(const Job& job, const std::string& staging, const std::string& name, uint64_t size,
                 std::string& error) {
    const fs::path whole = fs::path(staging) / name;
    const fs::path part = fs::path(staging) / (name + ".part");
    std::error_code ec;
    // Size is the only test for a file already fetched.
    if (fs::is_regular_file(whole, ec) && fs::file_size(whole, ec) == size) return true;
    std::string why;
    for (int attempt = 0; attempt < kTransferAttempts; ++attempt) {
      if (Terminated() || job.generation != generation) return false;
      uint64_t have = fs::is_regular_file(part, ec) ? fs::file_size(part, ec) : 0;
      // With size 1000 and a part of 600 bytes, `have` is 600, 400 bytes of room remain and the
      // file is opened for appending. A part of 1200 bytes cannot belong to this file, so `have`
      // becomes 0 and "wb" empties it.
      if (!job.settings.breakRecovery || have > size) have = 0;
      FileSink sink;
      sink.room = size - have;
      sink.file = std::fopen(part.c_str(), have ? "ab" : "wb");
      if (!sink.file) {
        error = "The delivered file '" + part.string() + "' cannot be written.";
        return false;
      }
      Call c;
      const bool ok = Perform(job, "File?ticket=" + Escaped(job.ticket) + "&name=" + Escaped(name), "", false,
                              &sink, have, c);
      // fclose comes first in the expression so the file is closed in every case. Its result
      // counts because buffered bytes may reach the disk, and fail, only then.
      const bool closed = std::fclose(sink.file) == 0 && !sink.failed;
      if (!closed) {
        error = "The delivered file '" + part.string() + "' cannot be written.";
        return false;
      }
      const uint64_t got = fs::file_size(part, ec);
      if (ok && got == size) {
        fs::rename(part, whole, ec);
        if (ec) return error = "The delivered file '" + whole.string() + "' cannot be put in place.", false;
        return true;
      }
      // Removing the part makes `have` 0 in the next attempt, which then asks for the whole file.
      if (c.code == CURLE_RANGE_ERROR || c.status == 416) fs::remove(part, ec);  // no ranges: from the start
      why = ok ? "it has " + std::to_string(got) + " bytes instead of " + std::to_string(size) : Describe(job, c);
      // An abort or an error answer ends the attempts. Broken connections, timeouts and short
      // files are tried again, up to four attempts in all, but only with break recovery switched
      // on.
      if (c.code == CURLE_ABORTED_BY_CALLBACK || (!ok && c.status >= 400 && c.status != 416)) break;
      if (!job.settings.breakRecovery) break;
      util::OutputDebugString("<HttpTransport::FetchFile> " + name + " broke off after " + std::to_string(got) +
                              " of " + std::to_string(size) + " bytes; going on from there\n");
    }
    if (Terminated() || job.generation != generation) return false;
    error = "The transfer of '" + name + "' failed: " + why;
    return false;
  }

  // --- libcurl ---
  static size_t ToText(char* data, size_t size, size_t count, void* user) {
    Call& c = *static_cast<Call*>(user);
    const size_t n = size * count;
    if (c.body.size() + n > kMaxDocument) {
      c.tooLong = true;
      return 0;
    }
    c.body.append(data, n);
    return n;
  }
  static size_t ToFile(char* data, size_t size, size_t count, void* user) {
    FileSink& s = *static_cast<FileSink*>(user);
    const size_t n = size * count;
    // Returning 0 ends the transfer without setting `failed`, so this counts as a bad transfer,
    // not as a disk error.
    if (n > s.room) return 0;  // more than the list announced
    s.room -= n;
    if (std::fwrite(data, 1, n, s.file) != n) {
      s.failed = true;
      return 0;
    }
    return n;
  }
  // libcurl calls this once per header line, and the data has no terminating zero, hence the copy
  // by length. Of a repeated header the last value stays, and beyond 100 entries nothing more is
  // stored.
  static size_t Header(char* data, size_t size, size_t count, void* user) {
    Call& c = *static_cast<Call*>(user);
    const size_t n = size * count;
    const std::string line(data, n);
    const size_t colon = line.find(':');
    if (line.rfind("HTTP/", 0) == 0) c.headers.clear();  // a new answer (after a proxy's or a 100)
    if (colon != std::string::npos && c.headers.size() < 100) {
      std::string value = line.substr(colon + 1);
      while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' ')) value.pop_back();
      while (!value.empty() && value.front() == ' ') value.erase(value.begin());
      c.headers[Lower(line.substr(0, colon))] = value;
    }
    return n;
  }
  struct Progress {
    Impl* self;
    uint64_t generation;
  };
  // A result other than 0 makes libcurl give up with CURLE_ABORTED_BY_CALLBACK. This is how a new
  // request or the shutdown interrupts a call under way.
  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const Progress& p = *static_cast<Progress*>(user);
    return p.self->Terminated() || p.self->generation != p.generation ? 1 : 0;
  }

  // Percent-encodes all but the unreserved URL characters, byte by byte: "a b" becomes "a%20b".
  // The unsigned type keeps the index `c >> 4` within 0 to 15 for bytes from 0x80 up.
  static std::string Escaped(const std::string& s) {
    std::string out;
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : s) {
      if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
      else out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
  }

  // One call of the web service; true for an answer 200 or 206 that arrived
  // whole. `sink` takes a file's bytes from `resumeFrom` on.
  bool Perform(const Job& job, const std::string& call, const std::string& body, bool post, FileSink* sink,
               uint64_t resumeFrom, Call& c) {
    const HttpSettings& s = job.settings;
    std::string host = s.host;
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (host.empty()) {
      c.code = CURLE_URL_MALFORMAT;
      c.error = "no address of the data centre's web service (HttpHost) is configured";
      return false;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
      c.code = CURLE_FAILED_INIT;
      return false;
    }
    CURL* h = curl.get();
    const std::string url = host + "/" + call;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which does not suit a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Redirects are not followed: a 3xx answer makes the call fail and appears in the text of
    // Describe.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    const long timeout = s.timeoutSeconds > 0 ? s.timeoutSeconds : 30;
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, timeout);
    if (sink) {
      // A file: as long as bytes keep coming.
      curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
      // A file is given up only when less than one byte per second arrives over `timeout` seconds,
      // so a large one may take as long as it needs. Texts below have a limit for the whole call.
      curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, timeout);
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &ToFile);
      curl_easy_setopt(h, CURLOPT_WRITEDATA, sink);
      if (resumeFrom) curl_easy_setopt(h, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeFrom));
    } else {
      curl_easy_setopt(h, CURLOPT_TIMEOUT, timeout);
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &ToText);
      curl_easy_setopt(h, CURLOPT_WRITEDATA, &c);
    }
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &c);
    Progress progress{this, job.generation};
    // Without this libcurl does not call OnProgress at all, and a running call could not be
    // interrupted.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &progress);
    if (post) {
      curl_easy_setopt(h, CURLOPT_POST, 1L);
      // libcurl keeps the pointer and does not copy the body; it stays valid because the call
      // below finishes before Perform returns.
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    // Proxy: 1 direct (also against the environment's proxy), 3 manual,
    // otherwise what the environment names (http_proxy, https_proxy, no_proxy).
    std::string proxy;
    if (s.proxyType == 1) {
      // An empty proxy name tells libcurl to use none, even when the environment names one.
      curl_easy_setopt(h, CURLOPT_PROXY, "");
    } else if (s.proxyType == 3) {
      proxy = s.proxyServer;
      curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
      curl_easy_setopt(h, CURLOPT_NOPROXY, "");  // the operator's proxy, whatever no_proxy says
      curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(s.proxyPort));
      if (s.proxyLogin) {
        // The login goes in its own options, never into a URL.
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, s.proxyUser.c_str());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, s.proxyPassword.c_str());
        curl_easy_setopt(h, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
      }
    }
    if (!s.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, s.caFile.c_str());
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    struct curl_slist* headers = nullptr;
    // HeaderValue keeps a line break in a setting from starting another header. "Expect:" without
    // a value removes that header, so a larger body is sent without waiting for an interim answer.
    const std::string lines[] = {"X-DCAM-SystemID: " + HeaderValue(s.systemId),
                                 "X-DCAM-Client: " + HeaderValue(s.clientName),
                                 "X-DCAM-ClientVersion: " + HeaderValue(s.clientVersion),
                                 "Content-Type: text/xml; charset=windows-1252", "Expect:"};
    for (const auto& l : lines) headers = curl_slist_append(headers, l.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    c.code = curl_easy_perform(h);
    // The list must outlive curl_easy_perform, which reads it, and belongs to this function, so it
    // is freed only here.
    curl_slist_free_all(headers);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &c.status);
    long proxyStatus = 0;  // a tunnel through the proxy that was refused
    curl_easy_getinfo(h, CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
    // When the proxy refuses the tunnel for HTTPS, the code lies in the CONNECT answer. Copying it
    // to `status` lets Result and Describe treat it like a 407 on a plain HTTP call.
    if (c.code != CURLE_OK && proxyStatus == 407) c.status = 407;
    c.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(c.code);
    return c.code == CURLE_OK && (c.status == 200 || c.status == 206);
  }

  static HRESULT Result(const Call& c) {
    if (c.code == CURLE_OPERATION_TIMEDOUT) return kTimeout;
    // 407 counts whatever the curl code, as a refused tunnel ends in a curl error; 401 and 403
    // count only for a completed exchange.
    if (c.status == 407 || (c.code == CURLE_OK && (c.status == 401 || c.status == 403))) return E_ACCESSDENIED;
    return E_FAIL;
  }

  static std::string Describe(const Job& job, const Call& c) {
    const std::string where = "the data centre at " + Shown(job.settings.host);
    // Tested first because an answer cut off for its length also carries a curl error and would
    // otherwise read as "Cannot reach".
    if (c.tooLong) return "The answer of " + where + " is too long.";
    if (c.code == CURLE_OPERATION_TIMEDOUT)
      return "No answer from " + where + " within " + std::to_string(job.settings.timeoutSeconds) + " s.";
    if (c.status == 407) return "The proxy refused the login.";
    if (c.code != CURLE_OK) return "Cannot reach " + where + ": " + c.error + ".";
    // Takes the first line, at most 200 bytes. Without a line break find gives npos, and the
    // minimum is then 200.
    std::string first = c.body.substr(0, std::min<size_t>(c.body.find('\n'), 200));
    first = HeaderValue(first);
    if (c.status == 403) return "The data centre refused the request: " + first;
    return "The data centre answered " + std::to_string(c.status) + (first.empty() ? "." : ": " + first);
  }
};

namespace {
std::once_flag curlInit;
}

HttpTransport::HttpTransport(std::string dataFolder) {
  // libcurl's global setup must be done before the first handle is made, and once per process
  // however many transports exist.
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  d_ = std::make_unique<Impl>(std::move(dataFolder));
  // Started last, so the thread finds the Impl complete, with any stored ticket already read.
  d_->Start();
}

// Destroying the Impl waits for the thread to end.
HttpTransport::~HttpTransport() = default;

void HttpTransport::Configure(const HttpSettings& settings) {
  util::AutoLockCritSection lock(d_->cs);
  d_->settings = settings;
  d_->wake.Set();  // the check interval may have changed
}

void HttpTransport::Send(const std::string& document) {
  util::AutoLockCritSection lock(d_->cs);
  // The ticket must be queued for cancelling before ForgetTransfer clears it. The new document is
  // stored after that call, so the job made from it carries the new generation.
  if (!d_->ticket.empty()) d_->cancels.push_back(d_->ticket);
  d_->ForgetTransfer();
  d_->sendDoc = document;
  d_->wake.Set();
}

// Asks for a status of the pending transfer, for instance one taken up from disk. Does nothing
// without a ticket, with a complete delivery or while the thread is at work.
void HttpTransport::Resume() {
  util::AutoLockCritSection lock(d_->cs);
  if (d_->ticket.empty() || !d_->ready.empty() || d_->busy) return;
  d_->pollWanted = true;
  d_->wake.Set();
}

// Never waits for the network: it reports a failure, else hands out the newest status, else asks
// the thread for one and returns S_FALSE with `status` untouched.
HRESULT HttpTransport::Peek(std::string& status, std::string& error) {
  util::AutoLockCritSection lock(d_->cs);
  if (d_->failure) {
    // The binding copies the pair, so `text` outlives the reset. A failure is reported once; a
    // later call with nothing to hand out starts a new poll, which acts as the retry.
    const auto [hr, text] = *d_->failure;
    d_->failure.reset();
    error = text;
    return hr;
  }
  if (d_->published) {
    status = *d_->published;
    d_->handedOut = status;
    d_->published.reset();
    return S_OK;
  }
  if (!d_->ticket.empty() && d_->ready.empty() && !d_->busy && !d_->sendDoc) {
    d_->pollWanted = true;
    d_->wake.Set();
  }
  return S_FALSE;
}

// Moves the files of a complete delivery into `folder`. S_FALSE means `status` is not the document
// that completed it. After an error the transfer is kept, so the call can be repeated.
HRESULT HttpTransport::Deliver(const std::string& status, const std::string& folder, std::string& error,
                               std::vector<std::string>& names) {
  util::AutoLockCritSection lock(d_->cs);
  if (d_->ready.empty() || status != d_->ready) return S_FALSE;
  const std::string staging = d_->Staging(d_->ticket);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    error = "The folder '" + folder + "' cannot be created.";
    return E_FAIL;
  }
  for (const std::string& name : d_->readyFiles) {
    const fs::path source = fs::path(staging) / name;
    const fs::path target = fs::path(folder) / name;
    // If a first call moved two of three files and then failed, the second finds those two gone
    // from staging and goes on with the third. `names` still lists all three.
    if (!fs::exists(source, ec)) continue;  // moved by an earlier call that failed later
    fs::rename(source, target, ec);
    if (ec) {  // another file system: copy, then remove
      std::error_code copyError;
      fs::copy_file(source, target, fs::copy_options::overwrite_existing, copyError);
      if (copyError) {
        error = "The delivered file '" + target.string() + "' cannot be stored: " + copyError.message();
        return E_FAIL;
      }
      fs::remove(source, ec);
    }
  }
  names = d_->readyFiles;
  // Comes last because it deletes the staging folder and the ticket, after which nothing could be
  // delivered again.
  d_->ForgetTransfer();
  return S_OK;
}

// True when `status` is the document handed out last: only that response is dropped and the
// transfer goes on. Any other text gives up the whole transfer, including a request still queued,
// and returns false.
bool HttpTransport::Drop(const std::string& status) {
  util::AutoLockCritSection lock(d_->cs);
  if (!d_->handedOut.empty() && status == d_->handedOut) {
    d_->handedOut.clear();
    return true;
  }
  if (!d_->ticket.empty()) d_->cancels.push_back(d_->ticket);
  d_->sendDoc.reset();
  d_->ForgetTransfer();
  d_->wake.Set();
  return false;
}

}  // namespace kovren::zeza
