#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "platform/util/ByteReader.h"
#include "platform/util/MainThread.h"
#include "platform/win/MessageBus.h"
#include "platform/win/MessageBus_p.h"
#include "platform/win/Process.h"
#include "platform/win/tests/WinTestSupport.h"

using namespace kovren;
using namespace kovren::win;
namespace fs = std::filesystem;

namespace {

// The tests of the bus get a runtime folder of their own; the peer program
// they start inherits it through XDG_RUNTIME_DIR. Made on first use, so
// that other tests of this program (and their peers) make none.
struct BusFolderSetup {
  std::string created;
  BusFolderSetup() {
    char tmpl[] = "/tmp/kovren-busrt-XXXXXX";
    if (::mkdtemp(tmpl)) {
      created = tmpl;
      ::setenv("XDG_RUNTIME_DIR", created.c_str(), 1);
    }
  }
  ~BusFolderSetup() {
    std::error_code ec;
    if (!created.empty()) fs::remove_all(created, ec);
  }
};

void UseOwnBusFolder() { static BusFolderSetup setup; }

std::string SelfPath() { return fs::read_symlink("/proc/self/exe").string(); }

}  // namespace

TEST(MessageBus, PostsFromWorkersArriveInOrderOnTheMainThread) {
  UseOwnBusFolder();
  constexpr int kWorkers = 3, kEach = 2000;
  std::vector<int> last(kWorkers, -1);
  std::atomic<int> received{0};
  bool outOfOrder = false, offMain = false;
  HWND h = CreateMessageWindow([&](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg != WM_APP + 366) return 0;
    if (!util::MainThread::IsCurrent()) offMain = true;
    if (lp != last[wp] + 1) outOfOrder = true;
    last[wp] = static_cast<int>(lp);
    ++received;
    return 0;
  });
  ASSERT_NE(h, 0u);
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back([h, w] {
      for (int i = 0; i < kEach; ++i) ASSERT_TRUE(PostMessage(h, WM_APP + 366, w, i));
    });
  EXPECT_TRUE(test::PumpUntil([&] { return received == kWorkers * kEach; }));
  for (auto& t : workers) t.join();
  test::PumpUntil([] { return true; });
  EXPECT_EQ(received, kWorkers * kEach);
  EXPECT_FALSE(outOfOrder);
  EXPECT_FALSE(offMain);
  DestroyWindow(h);
}

TEST(MessageBus, MessageToWindowDestroyedBeforeDeliveryIsDropped) {
  UseOwnBusFolder();
  int got = 0;
  HWND h = CreateMessageWindow([&](UINT, WPARAM, LPARAM) -> LRESULT { return ++got; });
  ASSERT_TRUE(PostMessage(h, WM_USER + 27, 0, 0));
  EXPECT_TRUE(DestroyWindow(h));
  util::MainThread::Drain();
  EXPECT_EQ(got, 0);
  EXPECT_FALSE(PostMessage(h, WM_USER + 27, 0, 0));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(h));
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
}

TEST(MessageBus, SendMessageRunsTheHandlerOnTheMainThread) {
  UseOwnBusFolder();
  bool offMain = false;
  HWND h = CreateMessageWindow([&](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (!util::MainThread::IsCurrent()) offMain = true;
    if (msg == WM_USER + 1) throw std::runtime_error("handler fault");
    return static_cast<LRESULT>(wp) + lp;
  });
  EXPECT_EQ(SendMessage(h, WM_USER, 40, 2), 42);  // on the main thread: directly
  util::Event done(true, false);
  LRESULT fromWorker = 0, faulty = -1;
  std::thread worker([&] {
    fromWorker = SendMessage(h, WM_USER, 7, 5);
    faulty = SendMessage(h, WM_USER + 1, 0, 0);
    done.Set();
  });
  EXPECT_EQ(util::MainThread::WaitServing(done, 5000), util::WAIT_OBJECT_0);
  worker.join();
  EXPECT_EQ(fromWorker, 12);
  EXPECT_EQ(faulty, 0);  // an exception in a handler answers 0
  EXPECT_FALSE(offMain);
  DestroyWindow(h);
}

TEST(MessageBus, ShowAndActivateReachTheHandler) {
  UseOwnBusFolder();
  std::vector<std::pair<UINT, LPARAM>> seen;
  HWND h = CreateTopLevelWindow("TTestForm", "Show test", [&](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    seen.emplace_back(msg, msg == WM_SHOWWINDOW ? lp * 10 + static_cast<LPARAM>(wp) : lp);
    return 0;
  });
  EXPECT_TRUE(ShowWindow(h, SW_SHOWMAXIMIZED));
  EXPECT_TRUE(ShowWindow(h, SW_HIDE));
  EXPECT_TRUE(SetForegroundWindow(h));
  util::MainThread::Drain();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(WM_SHOWWINDOW, LPARAM{31}));
  EXPECT_EQ(seen[1], std::make_pair(WM_SHOWWINDOW, LPARAM{0}));
  EXPECT_EQ(seen[2].first, WM_ACTIVATE);
  EXPECT_EQ(FindWindow("ttestform", "SHOW TEST"), h);  // case does not matter
  EXPECT_EQ(FindWindow(nullptr, "Show test"), h);
  EXPECT_EQ(FindWindow("TTestForm", "Show tes"), 0u);
  EXPECT_TRUE(SetWindowText(h, "Renamed"));
  EXPECT_EQ(GetWindowText(h), "Renamed");
  EXPECT_EQ(GetClassName(h), "TTestForm");
  DestroyWindow(h);
  EXPECT_EQ(FindWindow("TTestForm", nullptr), 0u);
}

TEST(MessageBusWire, RequestAndReplyRoundTrip) {
  bus::Request q;
  q.kind = bus::Kind::Send;
  q.target = bus::MakeWindowHandle(1234, 77);
  q.msg = WM_COPYDATA;
  q.wParam = bus::MakeWindowHandle(99, 5);
  q.lParam = -3;
  q.hasBlock = true;
  q.dwData = 277;
  q.block = {1, 0, 2, 255};
  auto back = bus::DecodeRequest(bus::EncodeRequest(q));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->target, q.target);
  EXPECT_EQ(back->wParam, q.wParam);
  EXPECT_EQ(back->lParam, -3);
  EXPECT_EQ(back->dwData, 277u);
  EXPECT_EQ(back->block, q.block);

  bus::Reply r;
  r.result = -77;
  r.windows.push_back({bus::MakeWindowHandle(5, 1), true, "TApplication", "Brisca"});
  r.windows.push_back({bus::MakeWindowHandle(5, 2), false, "", std::string("\xB0 degree", 8)});
  auto rb = bus::DecodeReply(bus::EncodeReply(r));
  ASSERT_TRUE(rb) << rb.error();
  EXPECT_EQ(rb->result, -77);
  ASSERT_EQ(rb->windows.size(), 2u);
  EXPECT_EQ(rb->windows[0].title, "Brisca");
  EXPECT_FALSE(rb->windows[1].visible);
  EXPECT_EQ(rb->windows[1].title, std::string("\xB0 degree", 8));
}

TEST(MessageBusWire, MalformedInputIsRefused) {
  bus::Request q;
  q.kind = bus::Kind::Post;
  q.msg = WM_CLOSE;
  const auto good = bus::EncodeRequest(q);
  auto with = [&](auto edit) {
    auto v = good;
    edit(v);
    return v;
  };
  // A block claiming one byte over the limit, with nothing behind it.
  bus::Request big;
  big.kind = bus::Kind::Send;
  big.hasBlock = true;
  auto overCap = bus::EncodeRequest(big);
  util::PutU32le(overCap.data() + overCap.size() - 4, static_cast<uint32_t>(kMaxCopyDataBytes + 1));
  // A block claiming 0xFFFFFFFF bytes: the length check must not wrap.
  auto huge = overCap;
  util::PutU32le(huge.data() + huge.size() - 4, 0xFFFFFFFFu);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"bad magic", with([](auto& v) { v[0] ^= 1; })},
      {"unknown kind", with([](auto& v) { v[4] = 9; })},
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"left over", with([](auto& v) { v.push_back(0); })},
      {"bad block flag", with([](auto& v) { v.back() = 2; })},
      {"block over the limit", overCap},
      {"block length near 2^32", huge},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(bus::DecodeRequest(c.bytes));
  }
  bus::Reply r;
  auto reply = bus::EncodeReply(r);
  util::PutU32le(reply.data() + reply.size() - 4, static_cast<uint32_t>(bus::kMaxListedWindows + 1));
  EXPECT_FALSE(bus::DecodeReply(reply));  // a window count over the cap
  util::PutU32le(reply.data() + reply.size() - 4, 1);
  EXPECT_FALSE(bus::DecodeReply(reply));  // one window claimed, none held
}

TEST(MessageBusWire, SocketNames) {
  EXPECT_EQ(bus::PidFromSocketName("p-1234.sock"), 1234);
  for (const char* bad : {"p-.sock", "p-12x.sock", "p--5.sock", "q-12.sock", "p-12.sock.tmp", "p-0.sock",
                          "p-99999999999.sock"})
    EXPECT_FALSE(bus::PidFromSocketName(bad)) << bad;
}

TEST(MessageBusWire, RuntimeFolderIsPrivateAndOwned) {
  test::TempFolder tmp("rt");
  auto f = bus::PrepareRuntimeFolder(tmp.str().c_str(), ::getuid());
  ASSERT_TRUE(f) << f.error();
  EXPECT_EQ(*f, tmp.str() + "/kovren");
  struct stat st {};
  ASSERT_EQ(::stat(f->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ::chmod(f->c_str(), 0755);  // too open: taken back to 0700
  ASSERT_TRUE(bus::PrepareRuntimeFolder(tmp.str().c_str(), ::getuid()));
  ::stat(f->c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Seen as another user, the folder is refused.
  auto other = bus::PrepareRuntimeFolder(tmp.str().c_str(), ::getuid() + 1);
  ASSERT_FALSE(other);
  EXPECT_NE(other.error().find("refused"), std::string::npos) << other.error();

  // A link in place of the folder is refused.
  test::TempFolder tmp2("rt");
  fs::create_symlink(tmp.path() / "kovren", tmp2.path() / "kovren");
  EXPECT_FALSE(bus::PrepareRuntimeFolder(tmp2.str().c_str(), ::getuid()));
}

TEST(MessageBus, RefusesForgedSenderAndPointerMessagesFromOtherPrograms) {
  UseOwnBusFolder();
  HWND h = CreateTopLevelWindow("TForgeTest", "forge", [](UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
  std::string folder = MessageBusFolder();
  ASSERT_FALSE(folder.empty()) << MessageBusError();
  bus::Request q;
  q.kind = bus::Kind::Send;
  q.target = h;
  q.msg = WM_COPYDATA;
  q.hasBlock = true;
  q.block = {1, 2, 3};
  q.wParam = bus::MakeWindowHandle(::getpid() + 1, 1);  // a window of another process
  auto r = bus::Exchange(folder, ::getpid(), q, 2000);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->status, bus::Status::Refused);

  q.kind = bus::Kind::Post;  // WM_COPYDATA cannot be posted
  q.wParam = 0;
  r = bus::Exchange(folder, ::getpid(), q, 2000);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, bus::Status::Refused);

  q.msg = WM_SETTEXT;  // carries a pointer on Windows: never across programs
  q.hasBlock = false;
  r = bus::Exchange(folder, ::getpid(), q, 2000);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, bus::Status::Refused);

  q.target = bus::MakeWindowHandle(::getpid(), bus::WindowNumber(h) + 1000);
  q.msg = WM_CLOSE;
  r = bus::Exchange(folder, ::getpid(), q, 2000);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, bus::Status::NoWindow);
  util::MainThread::Drain();
  DestroyWindow(h);
}

TEST(MessageBus, StaleSocketsOfDeadOrSilentProcessesAreRemoved) {
  UseOwnBusFolder();
  CreateTopLevelWindow("TStale", "stale", [](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  std::string folder = MessageBusFolder();
  ASSERT_FALSE(folder.empty()) << MessageBusError();
  auto leaveSocket = [&](pid_t pid) {
    std::string path = bus::SocketPath(folder, pid);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);  // the file stays, nobody listens
    return path;
  };
  auto dead = Process::Start("/bin/true", {});
  ASSERT_TRUE(dead) << dead.error();
  ASSERT_EQ(dead->Wait(5000), util::WAIT_OBJECT_0);
  auto silent = Process::Start("/bin/sleep", {"10"});
  ASSERT_TRUE(silent) << silent.error();
  std::string deadPath = leaveSocket(dead->Id());
  std::string silentPath = leaveSocket(silent->Id());
  ASSERT_TRUE(fs::exists(deadPath));
  ASSERT_TRUE(fs::exists(silentPath));
  EXPECT_EQ(FindWindow("TNoSuchClass", nullptr), 0u);
  EXPECT_FALSE(fs::exists(deadPath));
  EXPECT_FALSE(fs::exists(silentPath));
  EXPECT_TRUE(fs::exists(bus::SocketPath(folder, ::getpid())));  // our own stays
  // Our socket took its published name once it listened: the name it was
  // made under is gone.
  EXPECT_FALSE(fs::exists(folder + "/t-" + std::to_string(::getpid()) + ".sock"));
  silent->Kill();
}

// --- Two programs ---------------------------------------------------------

// The peer program: this test binary started again with KOVREN_BUS_PEER set
// to the title of the window it publishes. It echoes a WM_COPYDATA block of
// kind 100 back to the sending window (reversed, kind 101) from inside its
// handler, answers kind 277 with the byte count, checks the order of posted
// WM_APP + 1 messages, and ends on WM_CLOSE after an activation request.
TEST(BusPeer, Child) {
  const char* title = ::getenv("KOVREN_BUS_PEER");
  if (!title) GTEST_SKIP() << "runs only as the peer of the two-program tests";
  util::Event closed(true, false);
  HWND self = 0;
  int lastSeq = 0;
  bool activated = false;
  std::vector<uint8_t> echo;
  self = CreateTopLevelWindow("TBusPeer", title, [&](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    switch (msg) {
      case WM_COPYDATA: {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        if (!cds) return -1;
        EXPECT_EQ(WindowProcessId(wp), ::getppid());  // the sender, checked by the bus
        if (cds->dwData == 277) return static_cast<LRESULT>(cds->cbData);
        const auto* p = static_cast<const uint8_t*>(cds->lpData);
        echo.assign(p, p + cds->cbData);
        std::reverse(echo.begin(), echo.end());
        COPYDATASTRUCT back{101, static_cast<DWORD>(echo.size()), echo.data()};
        return 1000 + SendMessage(static_cast<HWND>(wp), WM_COPYDATA, self, reinterpret_cast<LPARAM>(&back));
      }
      case WM_APP + 1:
        EXPECT_EQ(lp, lastSeq + 1);
        lastSeq = static_cast<int>(lp);
        return 0;
      case WM_ACTIVATE:
        activated = true;
        return 0;
      case WM_CLOSE:
        closed.Set();
        return 0;
    }
    return 0;
  });
  ASSERT_TRUE(IsWindow(self));
  EXPECT_EQ(util::MainThread::WaitServing(closed, 30000), util::WAIT_OBJECT_0);
  EXPECT_EQ(lastSeq, 50);
  EXPECT_TRUE(activated);
}

TEST(MessageBus, CopyDataFindWindowAndCloseBetweenTwoPrograms) {
  UseOwnBusFolder();
  const std::string title = "Bus peer " + std::to_string(::getpid());
  std::vector<std::pair<HWND, std::string>> echoes;
  HWND child = 0;
  HWND own = CreateTopLevelWindow("TApplication", "Bus parent", [&](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg != WM_COPYDATA || !lp) return 0;
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (cds->dwData != 101) return 0;
    echoes.emplace_back(static_cast<HWND>(wp), std::string(static_cast<const char*>(cds->lpData), cds->cbData));
    return 7;
  });
  ASSERT_FALSE(MessageBusFolder().empty()) << MessageBusError();

  std::optional<Process> peer;
  {
    test::ScopedEnv env("KOVREN_BUS_PEER", title);
    auto p = Process::Start(SelfPath(), {"--gtest_filter=BusPeer.Child"});
    ASSERT_TRUE(p) << p.error();
    peer.emplace(std::move(*p));
  }
  const uint64_t start = util::GetTickCount64();
  while ((child = FindWindow("tbuspeer", title.c_str())) == 0 && util::GetTickCount64() - start < 20000)
    util::Sleep(20);
  ASSERT_NE(child, 0u) << "the peer window did not appear";
  EXPECT_EQ(WindowProcessId(child), peer->Id());
  EXPECT_EQ(GetWindowText(child), title);
  EXPECT_EQ(GetClassName(child), "TBusPeer");
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(IsWindow(child));

  // A block of kind 100: the peer sends it back from inside its handler
  // while this program waits in SendMessage.
  const std::string text = "{\"format_version\":1}";
  COPYDATASTRUCT cds{100, static_cast<DWORD>(text.size()), text.data()};
  EXPECT_EQ(SendMessage(child, WM_COPYDATA, own, reinterpret_cast<LPARAM>(&cds)), 1007);
  ASSERT_EQ(echoes.size(), 1u);
  EXPECT_EQ(echoes[0].first, child);  // the receiver learns the sender window
  EXPECT_EQ(echoes[0].second, std::string(text.rbegin(), text.rend()));

  // The size limit, at the limit and one byte over it.
  std::vector<uint8_t> big(kMaxCopyDataBytes, 0x5A);
  COPYDATASTRUCT atLimit{277, static_cast<DWORD>(big.size()), big.data()};
  EXPECT_EQ(SendMessage(child, WM_COPYDATA, own, reinterpret_cast<LPARAM>(&atLimit)),
            static_cast<LRESULT>(kMaxCopyDataBytes));
  big.push_back(0);
  COPYDATASTRUCT overLimit{277, static_cast<DWORD>(big.size()), big.data()};
  LRESULT r = -1;
  EXPECT_FALSE(SendMessageTimeout(child, WM_COPYDATA, own, reinterpret_cast<LPARAM>(&overLimit), 2000, &r));
  EXPECT_EQ(r, 0);

  for (int i = 1; i <= 50; ++i) ASSERT_TRUE(PostMessage(child, WM_APP + 1, 0, i));
  EXPECT_TRUE(SetForegroundWindow(child));
  EXPECT_TRUE(PostMessage(FindWindow(nullptr, title.c_str()), WM_CLOSE, 0, 0));
  ASSERT_EQ(peer->Wait(20000), util::WAIT_OBJECT_0);
  EXPECT_EQ(peer->ExitCode(), 0);  // the peer's own checks passed
  EXPECT_EQ(FindWindow("TBusPeer", title.c_str()), 0u);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(fs::exists(bus::SocketPath(MessageBusFolder(), peer->Id())));
  DestroyWindow(own);
}
