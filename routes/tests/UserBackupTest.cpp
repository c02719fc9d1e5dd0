// Backups against a real user database in a temporary program folder:
// copy out to an archive, restore, delete, the replication store, and the
// result messages.
#include "routes/UserBackup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "platform/zip/ZipArchive.h"
#include "routes/RouteTypes.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kDay = 86400;

uint32_t Now() { return static_cast<uint32_t>(std::time(nullptr)); }

// Each test gets its own database in folder_, but the buffers, settings and hooks it works through
// are globals that outlive the test. SetUp and TearDown reset them, or a result code or hook of
// one test would reach the next.
class UserBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    RouteReplicationOn = false;
    StationNumber = 0;
    Settings.unit_3 = false;
    std::memset(SelectedTracks, 0, sizeof SelectedTracks);
    CurrentTrackId = 0;
    ImportResultCode = 0;
    UserBackupLink = {};
    ASSERT_TRUE(InitUserDatabase());
  }
  // Tests put lambdas into UserBackupLink that capture their own locals by reference, so the links
  // are emptied here. folder_ is destroyed only after this method, when the database files are
  // already closed.
  void TearDown() override {
    CloseUserDatabase();
    UserBackupLink = {};
    ImportResultCode = 0;
    util::SetProgramFolder("");
  }

  // Works through the shared IdBuffer, emptied first so that no field of the previous object stays
  // in it. Two objects of one type with the same lat would also share lon, lat / 3, and the second
  // would be moved one unit east, so callers pass differing values.
  uint32_t Add(uint16_t type, int rangeCode, int32_t lat, uint32_t time, uint16_t kind = 1, uint16_t count = 0,
               const char* name = "") {
    IdBuffer = {};
    IdBuffer.type = type;
    IdBuffer.id = AllocateUserObjectId(rangeCode);
    IdBuffer.lat1 = lat;
    IdBuffer.lon1 = lat / 3;
    IdBuffer.time = time;
    IdBuffer.kind = kind;
    IdBuffer.count = count;
    IdBuffer.SetName(name);
    EXPECT_EQ(AddIdRecordMovingEast(), 0);
    return IdBuffer.id;
  }
  void AddPoint(uint32_t id, uint16_t number, int32_t lat) {
    PointBuffer = {};
    PointBuffer.id = id;
    PointBuffer.number = number;
    PointBuffer.lat = lat;
    PointBuffer.lon = number;
    PointBuffer.w[kPtLane] = number;
    ASSERT_NE(SavePoint(), SavePointResult::Failed);
  }
  void AddInfo(uint32_t id, uint16_t number, const std::string& text) {
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    ASSERT_EQ(UserDb.info.WriteData(static_cast<int32_t>(id), static_cast<int16_t>(number), data), 0);
  }
  std::string Info(uint32_t id, uint16_t number) {
    std::vector<uint8_t> data;
    if (UserDb.info.ReadData(static_cast<int32_t>(id), static_cast<int16_t>(number), data) != 0) return "<none>";
    return std::string(reinterpret_cast<const char*>(data.data()));
  }
  std::vector<PointRecord> Points(uint32_t id) {
    std::vector<PointRecord> out;
    ReadObjectPoints(id, [&out](const PointRecord& p) {
      out.push_back(p);
      return true;
    });
    return out;
  }
  // Walks the whole index over type and id and keeps the matches. The result is a copy, so
  // ClearDatabase can delete records while it goes through the list.
  std::vector<IdRecord> All(uint16_t type) {
    std::vector<IdRecord> out;
    std::array<uint8_t, kIdRecordSize> b{};
    int rc = UserDb.id.FirstRecord(kIdKeyTypeId, b);
    // Any code other than 0 ends the walk, so a read error looks the same as the end of the file.
    while (rc == 0) {
      const IdRecord r = IdRecord::Decode(b);
      if (r.type == type) out.push_back(r);
      rc = UserDb.id.NextRecord(kIdKeyTypeId, b);
    }
    return out;
  }
  // A route: three waypoints, a critical point, texts, two attached objects.
  uint32_t AddRoute(int32_t lat = 35700000, const char* name = "Bergen") {
    // The count of 3 covers the waypoints alone. The critical point 501 is stored as a fourth
    // point, which is why Points(route) must return four.
    const uint32_t id = Add(kObjRoute, 2, lat, Now() - kDay, 2, 3, name);
    for (uint16_t n = 1; n <= 3; ++n) AddPoint(id, n, lat + n);
    AddPoint(id, 501, lat + 50);
    AddInfo(id, 1, "{FR}Bergen\r\n{TO}Oslo\r\n");
    AddInfo(id, 3, "last waypoint");
    AddInfo(id, 501, "shallow");
    for (int k = 0; k < 2; ++k) {
      IdBuffer = {};
      IdBuffer.type = kObjRouteAttached;
      IdBuffer.id = AllocateUserObjectId(5);
      IdBuffer.lat1 = lat + 10 + k;
      IdBuffer.lon1 = 7;
      // For an attached object the time field holds the id of its route and ties the two together.
      IdBuffer.time = id;
      IdBuffer.kind = static_cast<uint16_t>(k + 1);
      EXPECT_EQ(AddIdRecordMovingEast(), 0);
    }
    return id;
  }
  UserDataCopyOptions AllKinds(bool copyOut) {
    UserDataCopyOptions o;
    o.copyOut = copyOut;
    o.tracks = o.routes = o.symbols = o.lines = true;
    return o;
  }
  std::string Archive(const char* name = "backup.zip") { return folder_.str() + "/" + name; }
  // Deleting a route takes its attached objects along, so the last type in the list only picks up
  // those left without a route. The tracks in these tests have kind 3, which DeleteUserObject does
  // not protect; a young, long track of kind 1 would be refused and stay.
  void ClearDatabase() {
    for (uint16_t type : {kObjTrack, kObjRoute, kObjLine, kObjSymbol, kObjZone, kObjRouteAttached})
      for (const IdRecord& r : All(type)) DeleteUserObject(r.type, r.id);
  }

  testing::TempFolder folder_;
  vcl::ScriptedDialogs dialogs_;
};

TEST_F(UserBackupTest, BackupAndRestoreKeepWaypointsCriticalPointsTextsAndAttachedObjects) {
  const uint32_t route = AddRoute();
  const uint32_t track = Add(kObjTrack, 9, 1000, Now() - kDay, 3, 2);
  AddPoint(track, 1, 1000);
  AddPoint(track, 2, 1001);
  const uint32_t symbol = Add(kObjSymbol, 9, 2000, Now() - kDay, 4, 49, "Buoy");
  AddInfo(symbol, 0, "{IM}buoy.png\r\n");
  const uint32_t line = Add(kObjLine, 9, 3000, Now() - kDay, 2, 2);
  AddPoint(line, 1, 3000);
  AddPoint(line, 2, 3001);
  const uint32_t single = Add(kObjTrack, 9, 4000, Now() - kDay, 3, 1);
  AddPoint(single, 1, 4000);

  ASSERT_EQ(ImportUserData(AllKinds(true), Archive()), 1);
  ASSERT_TRUE(fs::exists(Archive()));
  std::vector<zip::ZipMember> members;
  ASSERT_TRUE(zip::ListZip(Archive(), members).ok());
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].name, "morvov.dat");

  std::string description;
  // The description lies beside the archive under the same base name, backup.txt for backup.zip.
  // Its closing zero byte is part of the file, so the string read back ends with it.
  ASSERT_TRUE(util::ReadFileString(folder_.str() + "/backup.txt", description).ok());
  ASSERT_FALSE(description.empty());
  EXPECT_EQ(description.back(), '\0');
  EXPECT_EQ(description.rfind("Brisca backup ", 0), 0u);
  EXPECT_NE(description.find(": \n--> " + folder_.str() + "/backup.txt\n"), std::string::npos);
  EXPECT_NE(description.find("\nAll after "), std::string::npos);
  // The lines count the route's attached objects too (written as objects
  // of their own); the single-point track is not written.
  EXPECT_NE(description.find("1 routes\n1 tracks, \n1 symbols, \n3 lines, \n"), std::string::npos) << description;

  ClearDatabase();
  ASSERT_TRUE(All(kObjRoute).empty());
  ASSERT_EQ(ImportUserData(AllKinds(false), Archive()), 1);
  EXPECT_EQ(ImportResultCode, kBackupOk);

  IdRecord restored;
  ASSERT_EQ(ReadIdRecord(kObjRoute, route, restored), 0) << "the route keeps its id";
  EXPECT_STREQ(restored.name, "Bergen");
  const auto points = Points(route);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[3].number, 501);
  EXPECT_EQ(points[2].w[kPtLane], 3);
  EXPECT_EQ(Info(route, 1), "{FR}Bergen\r\n{TO}Oslo\r\n");
  EXPECT_EQ(Info(route, 3), "last waypoint");
  EXPECT_EQ(Info(route, 501), "shallow");
  EXPECT_EQ(Info(route, 2), "<none>");
  const auto attached = All(kObjRouteAttached);
  ASSERT_EQ(attached.size(), 2u);
  // The link has to survive the round trip: attached objects whose time no longer held the route's
  // id would belong to no route.
  for (const IdRecord& a : attached) EXPECT_EQ(a.time, route);
  ASSERT_EQ(All(kObjTrack).size(), 1u);
  EXPECT_EQ(Points(All(kObjTrack)[0].id).size(), 2u);
  ASSERT_EQ(All(kObjSymbol).size(), 1u);
  EXPECT_EQ(All(kObjSymbol)[0].count, 49);
  EXPECT_EQ(Info(All(kObjSymbol)[0].id, 0), "{IM}buoy.png\r\n");
  ASSERT_EQ(All(kObjLine).size(), 1u);

  // Restoring again over the same objects stores nothing new.
  ASSERT_EQ(ImportUserData(AllKinds(false), Archive()), 1);
  EXPECT_EQ(All(kObjRoute).size(), 1u);
  EXPECT_EQ(All(kObjSymbol).size(), 1u);
  EXPECT_EQ(All(kObjRouteAttached).size(), 2u) << "a route left as it was keeps its attached objects";
}

TEST_F(UserBackupTest, CopyOutRefusals) {
  AddRoute();
  struct Case {
    const char* what;
    UserDataCopyOptions options;
    std::string path;
  };
  UserDataCopyOptions none;
  none.copyOut = true;
  // The first case has a valid path and the second has all kinds selected, so each can be refused
  // for its own reason only.
  const Case cases[] = {
      {"no kind selected", none, Archive()},
      {"not a zip path", AllKinds(true), Archive("backup.dat")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ImportUserData(c.options, c.path), 0);
    EXPECT_FALSE(fs::exists(c.path));
  }
  // An existing target is kept unless the question is answered Yes.
  ASSERT_TRUE(util::WriteFileAtomic(Archive(), "old").ok());
  UserDataCopyOptions ask = AllKinds(true);
  ask.askOverwrite = true;
  // With No the call returns 0, as it does for a bad path, and the file keeps its old bytes. The
  // question carries the target path as its caption.
  dialogs_.Answer(IDNO);
  EXPECT_EQ(ImportUserData(ask, Archive()), 0);
  std::string kept;
  ASSERT_TRUE(util::ReadFileString(Archive(), kept).ok());
  EXPECT_EQ(kept, "old");
  ASSERT_FALSE(dialogs_.Requests.empty());
  EXPECT_EQ(dialogs_.Requests.back().caption, Archive());
  dialogs_.Answer(IDYES);
  EXPECT_EQ(ImportUserData(ask, Archive()), 1);
}

// In delete mode the path is empty and the objects go to data/deleted.zip under the program
// folder. The last deletion can be taken back from there with an ordinary import, as the middle
// part of the test does.
TEST_F(UserBackupTest, DeleteRemovesOnlyWhatTheArchiveHoldsAndReplacesDeletedZip) {
  const uint32_t first = AddRoute(35700000, "First");
  UserDataCopyOptions del;
  del.deleteMode = true;
  del.routes = true;
  ASSERT_EQ(ImportUserData(del, ""), 1);
  EXPECT_TRUE(All(kObjRoute).empty());
  EXPECT_TRUE(All(kObjRouteAttached).empty());
  const std::string deleted = util::ProgramPath("\\data\\deleted.zip");
  ASSERT_TRUE(fs::exists(deleted));

  const uint32_t second = AddRoute(36000000, "Second");
  ASSERT_EQ(ImportUserData(del, ""), 1);
  // deleted.zip holds only the second selection.
  UserDataCopyOptions in = AllKinds(false);
  ASSERT_EQ(ImportUserData(in, deleted), 1);
  const auto routes = All(kObjRoute);
  // One route and not two shows that the archive was replaced, not added to. The name is compared
  // as well as the id, because an id freed by the first deletion could be handed out again.
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_EQ(routes[0].id, second);
  EXPECT_STREQ(routes[0].name, "Second");
  (void)first;

  // When the archive cannot be written, nothing is deleted.
  fs::remove(deleted);
  // Makes deleted.zip a folder with another folder inside, which a file cannot replace. The route
  // restored above must then outlive the refused deletion.
  fs::create_directories(deleted + "/blocked");
  ASSERT_EQ(ImportUserData(del, ""), 0);
  EXPECT_EQ(All(kObjRoute).size(), 1u);
}

// A damaged route is treated by the way it arrived: a restore by hand stores it and shows a
// warning, while a receipt by FTP drops it and sets a result code. ImportUserData returns 1 in
// both cases.
TEST_F(UserBackupTest, ManualRestoreOfARouteWithABadChecksumStoresItAndWarns) {
  const uint32_t route = AddRoute();
  // Routes alone are exported, so that the stream ends with the route and its last byte belongs to
  // that route's checksum.
  UserDataCopyOptions routes;
  routes.copyOut = true;
  routes.routes = true;
  ASSERT_EQ(ImportUserData(routes, Archive()), 1);
  ClearDatabase();
  // Flip the route's last checksum byte inside the archive's stream.
  ASSERT_EQ(zip::UnzipFiles(Archive(), "morvov.dat", folder_.str() + "/x").code, 0);
  std::string stream;
  ASSERT_TRUE(util::ReadFileString(folder_.str() + "/x/morvov.dat", stream).ok());
  // XOR with a value other than 0 changes the byte whatever it was: 0x00 becomes 0x55, and 0x55
  // becomes 0x00.
  stream.back() ^= 0x55;
  ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/x/morvov.dat", stream).ok());
  ASSERT_TRUE(zip::ZipFiles(Archive(), {{folder_.str() + "/x/morvov.dat", "morvov.dat"}}).ok());

  ASSERT_EQ(ImportUserData(AllKinds(false), Archive()), 1);
  IdRecord r;
  EXPECT_EQ(ReadIdRecord(kObjRoute, route, r), 0) << "a manual restore keeps the route";
  EXPECT_EQ(ImportResultCode, kBackupOk);
  bool warned = false;
  // MB_ICONWARNING is 0x30 and shares the bit 0x10 with MB_ICONERROR, so the masked flags are
  // compared with the whole constant. A test for non-zero would take an error box for a warning.
  for (const auto& q : dialogs_.Requests)
    warned |= q.text == "CRC checksum error !" && (q.flags & MB_ICONWARNING) == MB_ICONWARNING;
  EXPECT_TRUE(warned);

  // The same archive received by FTP: the route is deleted, result code 6.
  ClearDatabase();
  UserBackupLink.ftpReceivePending = [] { return true; };
  ASSERT_EQ(ImportUserData(AllKinds(false), Archive()), 1);
  EXPECT_NE(ReadIdRecord(kObjRoute, route, r), 0);
  EXPECT_EQ(ImportResultCode, kBackupCrcError);
}

// The import returns 1 although nothing could be read; the failure shows only in ImportResultCode
// and in the box.
TEST_F(UserBackupTest, UnreadableArchiveSetsResultCodeOne) {
  ASSERT_TRUE(util::WriteFileAtomic(Archive(), "this is no zip archive").ok());
  ASSERT_EQ(ImportUserData(AllKinds(false), Archive()), 1);
  EXPECT_EQ(ImportResultCode, kBackupUnzipError);
  ASSERT_FALSE(dialogs_.Requests.empty());
  EXPECT_EQ(dialogs_.Requests.back().text, "No data available !");
}

// The partner's transfer: routes keep their ids, become 28 (27 from a
// foreign station, with the one-minute countdown) and are confirmed.
TEST_F(UserBackupTest, ReplicatedRoutesAreStoredUnderTheirIdsAndConfirmed) {
  RouteReplicationOn = true;
  StationNumber = 3;
  Settings.tcp_adr[6][0] = 0;
  const uint32_t route = AddRoute();
  IdRecord r;
  ASSERT_EQ(ReadIdRecord(kObjRoute, route, r), 0);
  // ExportTransferData(false) is not told which route to send, so the route gets the replication
  // kind by hand beforehand. The next test covers the call that sets this kind itself.
  r.kind = kRouteKindReplicate;
  ASSERT_EQ(UserDb.id.ReWriteRecord(r.Encode()), 0);
  EXPECT_FALSE(ExportTransferData(false)) << "no partner address";
  std::strcpy(Settings.tcp_adr[6], "127.0.0.9");
  EXPECT_FALSE(ExportTransferData(false)) << "shorter than 10 characters";
  std::strcpy(Settings.tcp_adr[6], "127.0.0.11");
  int uploads = 0;
  UserBackupLink.connectFtpClient = [&uploads] { return ++uploads > 0; };
  ASSERT_TRUE(ExportTransferData(false));
  EXPECT_EQ(uploads, 1);
  const std::string transfer = folder_.str() + "/Temp/TransferData.zip";
  ASSERT_TRUE(fs::exists(transfer));

  // Both turns read the same archive into an emptied database, so the differences in kind and
  // countdown come from foreignTransfer alone.
  for (bool foreign : {false, true}) {
    SCOPED_TRACE(foreign ? "foreign station" : "partner");
    ClearDatabase();
    std::vector<uint32_t> confirmed;
    int countdown = 0;
    UserBackupLink.ftpReceivePending = [] { return true; };
    UserBackupLink.foreignTransfer = [foreign] { return foreign; };
    UserBackupLink.sendConfirmation = [&confirmed](uint32_t id) {
      confirmed.push_back(id);
      return true;
    };
    UserBackupLink.setReplicationCountdown = [&countdown](int t) { countdown = t; };
    UserDataCopyOptions in = AllKinds(false);
    ASSERT_EQ(ImportUserData(in, transfer), 1);
    ASSERT_EQ(ReadIdRecord(kObjRoute, route, r), 0);
    EXPECT_EQ(r.kind, foreign ? kRouteKindReplicate : kRouteKindDelivered);
    EXPECT_EQ(countdown, foreign ? 6 : 0);
    EXPECT_EQ(confirmed, (std::vector<uint32_t>{route}));
    EXPECT_EQ(Points(route).size(), 4u);
    EXPECT_EQ(All(kObjRouteAttached).size(), 2u);
  }
}

// Only the active route goes out, and it is marked for replication.
TEST_F(UserBackupTest, ActiveRouteTransferMarksTheRoute) {
  std::strcpy(Settings.tcp_adr[6], "127.0.0.11");
  const uint32_t route = AddRoute();
  AddRoute(36000000, "Other");
  // ActiveRoute is a global pointer. It is aimed at this local for the export and put back before
  // the local goes out of scope.
  R_typ active;
  active.number = static_cast<int32_t>(route);
  active.count = 3;
  R_typ* saved = ActiveRoute;
  ActiveRoute = &active;
  // AddRoute stores the route with kind 2, so the replication kind read back below was written by
  // the export itself.
  ASSERT_TRUE(ExportTransferData(true));
  ActiveRoute = saved;
  IdRecord r;
  ASSERT_EQ(ReadIdRecord(kObjRoute, route, r), 0);
  EXPECT_EQ(r.kind, kRouteKindReplicate);
  ClearDatabase();
  ASSERT_EQ(ImportUserData(AllKinds(false), folder_.str() + "/Temp/TransferData.zip"), 1);
  ASSERT_EQ(All(kObjRoute).size(), 1u);
  EXPECT_EQ(All(kObjRoute)[0].id, route);
}

// ShowImportResult sets the code back to 0 when it has shown it, so the second call in each turn
// finds nothing to show and opens no box.
TEST_F(UserBackupTest, ResultCodesAreShownOnceWithTheirTexts) {
  struct Case {
    int code;
    const char* text;
    const char* caption;
    UINT icon;
  };
  const Case cases[] = {
      {kBackupUnzipError, "Error un-zip !", "morvov.dat", MB_ICONERROR},
      {kBackupPointInfoLength, "Error info-len !", "morvov.dat", MB_ICONERROR},
      {kBackupObjectInfoLength, "Error info-len !", "morvov.dat", MB_ICONERROR},
      {kBackupCrcError, "CRC checksum error !", "morvov.dat", MB_ICONERROR},
      {kBackupPrimaryReplaced, "", "Warning Primary Route!", MB_ICONWARNING},
      {kBackupSecondaryReplaced, "", "Warning Secondary Route!", MB_ICONWARNING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    dialogs_.Requests.clear();
    ImportResultCode = c.code;
    ShowImportResult();
    EXPECT_EQ(ImportResultCode, 0);
    ASSERT_EQ(dialogs_.Requests.size(), 1u);
    if (*c.text) EXPECT_EQ(dialogs_.Requests[0].text, c.text);
    EXPECT_EQ(dialogs_.Requests[0].caption, c.caption);
    // 0xF0 keeps the icon bits and drops the button bits below them: MB_YESNO | MB_ICONWARNING is
    // 0x34 and would give 0x30.
    EXPECT_EQ(dialogs_.Requests[0].flags & 0xF0, c.icon);
    ShowImportResult();
    EXPECT_EQ(dialogs_.Requests.size(), 1u) << "shown once";
  }
}

// A .lst path is read as a text list and not as an archive. With singleRoute the id of the stored
// route is put into ActiveRoute->number, so ActiveRoute has to point to a real R_typ during the
// call.
TEST_F(UserBackupTest, SingleRouteListImportSelectsTheRoute) {
  const std::string lst = folder_.str() + "/Hamn.lst";
  ASSERT_TRUE(util::WriteFileAtomic(lst, "$PKVRR,0,2,Hamn\r\n$PKVRP,9,5930.000,N,00515.000,E,10,20,120,0,L,N,0\r\n"
                                         "$PKVRP,9,5931.000,N,00516.000,E,10,20,120,0,L,N,0\r\n")
                  .ok());
  R_typ active;
  R_typ* saved = ActiveRoute;
  ActiveRoute = &active;
  UserDataCopyOptions o;
  o.routes = true;
  o.singleRoute = true;
  EXPECT_EQ(ImportUserData(o, lst), 1);
  ActiveRoute = saved;
  ASSERT_EQ(All(kObjRoute).size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(active.number), All(kObjRoute)[0].id);
  ASSERT_FALSE(dialogs_.Requests.empty());
  EXPECT_EQ(dialogs_.Requests.back().caption, "Import");
  EXPECT_NE(dialogs_.Requests.back().text.find("'Hamn'"), std::string::npos);
}

}  // namespace
}  // namespace kovren
