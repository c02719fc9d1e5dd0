/*
 * Tests reading the XML configuration and opening files as resources, using real files in
 * temporary folders. Configuration values go from a file path set for the whole process, through
 * SDKGetConfig, to a typed value looked up by a slash-separated key. Resources go from a path to a
 * resource object, then to a stream, and for XML on to a reader and its nodes. Temporary-file
 * resources are tied to their references, so those tests release streams and resources in a
 * deliberate order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/navtor/SdkConfig.h"
#include "platform/navtor/SdkResource.h"
#include "platform/util/Text.h"
#include "testsupport/TempFolder.h"

namespace sdk::base {
namespace {

// Creates the parent folders and replaces any earlier content. The stream is a temporary, so it is
// closed and the text written out before the function returns.
void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string ReadAll(ISDKStream* s) {
  std::string text;
  char buf[7];  // small reads exercise the loop
  // The loop ends on a read of zero bytes or on a failure. The 15 bytes of "hello, resource" need
  // at least three reads with this buffer.
  uint32_t got = 0;
  while (SDKSucceeded(s->Read(buf, sizeof buf, &got)) && got) text.append(buf, got);
  return text;
}

// Asks for the configuration anew on each call, which lets a test rewrite the file and see the new
// content. A failure to load is returned as it is, before any key is looked up.
SDKResult ConfigValue(const std::string& key, SDKAnyHandler& out) {
  SDKRefPtr<ISDKConfiguration> cfg;
  SDKResult r = SDKGetConfig(nullptr, nullptr, nullptr, 0, cfg.Put());
  if (SDKFailed(r)) return r;
  SDKStringHandler k(std::string_view{key});
  return cfg->GetValue(k.Get(), out.Get());
}

class SdkConfigTest : public ::testing::Test {
 protected:
  // The configured path outlives a test. TearDown runs before the fixture's members are destroyed,
  // so the path is replaced while dir still exists.
  void TearDown() override { SDKSetConfigFile(""); }
  kovren::testing::TempFolder dir{"navtor-config"};
};

TEST_F(SdkConfigTest, ValuesByKeyWithTheirKinds) {
  auto file = dir / "sdk" / "sdk_config.xml";
  WriteFile(file, R"(<?xml version="1.0"?>
<navtor_sdk>
  <global><version><sdk_version>1.5.4</sdk_version></version>
          <program_files><root_path kind="path">.</root_path></program_files></global>
  <geodatabase><root_path kind="path">/data/Geodatabase</root_path></geodatabase>
  <portrayal><root_path kind="int">5</root_path><scale kind="real">0.75</scale></portrayal>
</navtor_sdk>)");
  SDKSetConfigFile(file.string());
  // The kind attribute picks the value type: int gives a 64-bit integer, real a double, and path
  // or no attribute a string. A relative path is joined to the configuration file's own folder, so
  // "." becomes that folder plus "/.", while an absolute one stays as written. The leaf name
  // root_path occurs under three parents, so a key has to match in full. Keys leave out the
  // navtor_sdk root.
  struct Case {
    const char* key;
    SDKResult result;
    uint16_t type;
    std::u16string text;
  } cases[] = {
      {"global/version/sdk_version", SDK_OK, SDK_ANY_STRING, u"1.5.4"},
      {"global/program_files/root_path", SDK_OK, SDK_ANY_STRING,
       kovren::util::Utf8ToUtf16((dir / "sdk").string() + "/.")},
      {"geodatabase/root_path", SDK_OK, SDK_ANY_STRING, u"/data/Geodatabase"},
      {"portrayal/root_path", SDK_OK, SDK_ANY_INT64, u""},
      {"portrayal/scale", SDK_OK, SDK_ANY_DOUBLE, u""},
      {"global/version", SDK_E_NOT_FOUND, SDK_ANY_EMPTY, u""},  // not a leaf
      {"tools/s57_senc_converter", SDK_E_NOT_FOUND, SDK_ANY_EMPTY, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SDKAnyHandler v;
    EXPECT_EQ(ConfigValue(c.key, v), c.result);
    // The type is checked for failing keys too: the value must still be empty.
    EXPECT_EQ(v.Type(), c.type);
    if (c.type == SDK_ANY_STRING) {
      EXPECT_EQ(v.String(), c.text);
    }
  }
  SDKAnyHandler n;
  ASSERT_EQ(ConfigValue("portrayal/root_path", n), SDK_OK);
  EXPECT_EQ(n.Get()->value.i64, 5);
}

TEST_F(SdkConfigTest, FileChangesAreSeenAndMissingOrBadFilesFail) {
  auto file = dir / "c.xml";
  SDKSetConfigFile(file.string());
  SDKRefPtr<ISDKConfiguration> cfg;
  // A missing file already fails when the configuration is requested, not at the first lookup.
  EXPECT_EQ(SDKGetConfig(nullptr, nullptr, nullptr, 0, cfg.Put()), SDK_E_NOT_EXIST);
  EXPECT_FALSE(cfg);
  WriteFile(file, "<navtor_sdk><a>one</a></navtor_sdk>");
  SDKAnyHandler v;
  ASSERT_EQ(ConfigValue("a", v), SDK_OK);
  EXPECT_EQ(v.String(), u"one");
  // Two writes this close together may carry the same modification time, but the texts differ in
  // length, so the file size changes as well.
  WriteFile(file, "<navtor_sdk><a>second value</a></navtor_sdk>");
  ASSERT_EQ(ConfigValue("a", v), SDK_OK);
  EXPECT_EQ(v.String(), u"second value");
  WriteFile(file, "<navtor_sdk><a>unclosed</navtor_sdk>");
  EXPECT_EQ(ConfigValue("a", v), SDK_E_FORMAT);
  // This file is well-formed XML. It is refused because its root element is not navtor_sdk.
  WriteFile(file, "<other><a>x</a></other>");
  EXPECT_EQ(ConfigValue("a", v), SDK_E_FORMAT);
  int dummy;
  EXPECT_EQ(SDKGetConfig(&dummy, nullptr, nullptr, 0, cfg.Put()), SDK_E_ARGUMENT);
}

TEST(SdkResource, FileSystemPathsTakeBackslashesAndUtf8Names) {
  kovren::testing::TempFolder dir{"navtor-res"};
  // A folder name outside ASCII: the path is converted, not narrowed.
  WriteFile(dir / "Kart\xC3\xB8y" / "a.txt", "hello, resource");
  std::u16string path = kovren::util::Utf8ToUtf16(dir.str()) + u"\\Kart\u00F8y\\a.txt";
  SDKStringHandler p(path);
  SDKRefPtr<ISDKResource> res;
  ASSERT_EQ(SDKGetResource("file-system", "entity", p.Get(), 0, 0, res.Put()), SDK_OK);
  SDKRefPtr<ISDKStream> stream;
  ASSERT_EQ(res->OpenStream(kStreamRead, 0, stream.Put()), SDK_OK);
  EXPECT_EQ(ReadAll(stream.Get()), "hello, resource");
  uint64_t size = 0;
  EXPECT_EQ(stream->GetSize(&size), SDK_OK);
  EXPECT_EQ(size, 15u);
  SDKRefPtr<ISDKResourceInfo> info;
  ASSERT_EQ(res->GetInfo(info.Put()), SDK_OK);
  SDKStringHandler folder;
  ASSERT_EQ(info->GetFolderPath(folder.Get()), SDK_OK);
  // The folder comes back with forward slashes although the request used backslashes.
  EXPECT_EQ(folder.Utf8(), dir.str() + "/Kart\xC3\xB8y");

  SDKStringHandler missing(std::string_view(dir.str() + "/none.txt"));
  // Getting a resource succeeds for a file that does not exist; the error appears when a stream is
  // opened.
  ASSERT_EQ(SDKGetResource("file-system", "entity", missing.Get(), 0, 0, res.Put()), SDK_OK);
  EXPECT_EQ(res->OpenStream(kStreamRead, 0, stream.Put()), SDK_E_NOT_FOUND);
  EXPECT_EQ(SDKGetResource("web", "entity", p.Get(), 0, 0, res.Put()), SDK_E_NOT_SUPPORTED);
  EXPECT_EQ(SDKGetResource("file-system", "folder", p.Get(), 0, 0, res.Put()),
            SDK_E_NOT_SUPPORTED);
}

TEST(SdkResource, TemporaryFilesArePrivateUniqueAndRemovedWhenReleased) {
  SDKStringHandler hint(std::string_view("aio_tif"));
  SDKRefPtr<ISDKResource> a, b;
  // Both requests use the same hint, yet they must give different files. The hint becomes the
  // start of the file name, followed by a dash.
  ASSERT_EQ(SDKGetResource("file-system-temporary", "entity", hint.Get(), 0, 0, a.Put()), SDK_OK);
  ASSERT_EQ(SDKGetResource("file-system-temporary", "entity", hint.Get(), 0, 0, b.Put()), SDK_OK);
  auto pathOf = [](ISDKResource* r) {
    SDKRefPtr<ISDKResourceInfo> info;
    r->GetInfo(info.Put());
    SDKStringHandler s;
    info->GetFullPath(s.Get());
    return s.Utf8();
  };
  std::string pa = pathOf(a.Get()), pb = pathOf(b.Get());
  EXPECT_NE(pa, pb);
  EXPECT_NE(pa.find("/aio_tif-"), std::string::npos);
  struct stat st;
  // The file exists as soon as the resource does, before any stream is opened on it.
  ASSERT_EQ(::stat(pa.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: owner read and write here, and
  // owner-only access for the folder below.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string folder = pa.substr(0, pa.rfind('/'));
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  SDKRefPtr<ISDKStream> w;
  ASSERT_EQ(a->OpenStream(kStreamWrite, 0, w.Put()), SDK_OK);
  uint32_t written = 0;
  EXPECT_EQ(w->Write("TIFF", 4, &written), SDK_OK);
  EXPECT_EQ(written, 4u);
  // The writer is released before the reader opens, so the read sees finished output. The reader
  // is released before a, so no stream is open when the file's last reference goes.
  w.Reset();
  SDKRefPtr<ISDKStream> r;
  ASSERT_EQ(a->OpenStream(kStreamRead, 0, r.Put()), SDK_OK);
  EXPECT_EQ(ReadAll(r.Get()), "TIFF");
  r.Reset();
  a.Reset();
  EXPECT_NE(::access(pa.c_str(), F_OK), 0);  // gone with its last reference
  EXPECT_EQ(::access(pb.c_str(), F_OK), 0);
  b.Reset();
  EXPECT_NE(::access(pb.c_str(), F_OK), 0);
}

// The portrayal catalogue file is read through the SDK's XML reader.
TEST(SdkResource, PctFilesAreReadThroughTheXmlReader) {
  kovren::testing::TempFolder dir{"navtor-pct"};
  // Writes the XML, opens it, builds a reader and follows path one child at a time, returning the
  // first failing code. The text is assigned only after the whole path was found, so it stays
  // empty when a step fails.
  auto read = [&](const std::string& xml, std::vector<std::string> path, std::u16string& text) {
    WriteFile(dir / "x.pct", xml);
    SDKStringHandler p(std::string_view((dir / "x.pct").string()));
    SDKRefPtr<ISDKResource> res;
    SDKRefPtr<ISDKStream> stream;
    SDKGetResource("file-system", "entity", p.Get(), 0, 0, res.Put());
    if (SDKResult r = res->OpenStream(kStreamRead, 0, stream.Put()); SDKFailed(r)) return r;
    SDKRefPtr<ISDKComponent> reader;
    if (SDKResult r = SDKCreateResourceReader(stream.Get(), 1, reader.Put()); SDKFailed(r))
      return r;
    SDKRefPtr<ISDKXMLNode> node;
    if (SDKResult r = SDKQuery(reader.Get(), node); SDKFailed(r)) return r;
    // The walk starts above the root element, so the first name is the root itself, "portrayal".
    // Configuration keys differ in this.
    for (const std::string& name : path) {
      SDKStringHandler n(std::string_view{name});
      SDKRefPtr<ISDKXMLNode> child;
      if (SDKResult r = node->GetChild(n.Get(), child.Put()); SDKFailed(r)) return r;
      node = child;
    }
    SDKStringHandler t;
    SDKResult r = node->GetText(t.Get());
    text = t.Text();
    return r;
  };
  struct Case {
    const char* what;
    std::string xml;
    // An empty path makes no child lookup, so the format error of the malformed row cannot come
    // from a missing child. An absent element gives SDK_E_NOT_FOUND, while an empty one succeeds
    // with empty text.
    std::vector<std::string> path;
    SDKResult result;
    std::u16string text;
  } cases[] = {
      {"level 153 form", "<?xml version='1.0'?><portrayal><name>aio</name><symbol_set>"
                         "<path>aio.psc</path></symbol_set></portrayal>",
       {"portrayal", "symbol_set", "path"}, SDK_OK, u"aio.psc"},
      {"older form", "<portrayal><symbol_sets_path>s52/s52.psc</symbol_sets_path></portrayal>",
       {"portrayal", "symbol_sets_path"}, SDK_OK, u"s52/s52.psc"},
      {"older form asked for the new path",
       "<portrayal><symbol_sets_path>s52.psc</symbol_sets_path></portrayal>",
       {"portrayal", "symbol_set", "path"}, SDK_E_NOT_FOUND, u""},
      {"empty element", "<portrayal><symbol_set><path/></symbol_set></portrayal>",
       {"portrayal", "symbol_set", "path"}, SDK_OK, u""},
      {"entities decoded", "<portrayal><path>a&amp;b</path></portrayal>", {"portrayal", "path"},
       SDK_OK, u"a&b"},
      {"not well-formed", "<portrayal><path>x</portrayal>", {}, SDK_E_FORMAT, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::u16string text;
    EXPECT_EQ(read(c.xml, c.path, text), c.result);
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
}  // namespace sdk::base
