// The AIO manager, its portrayal loading and the layer manager over a real
// SDK installation in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chartview/KernelAccess.h"
#include "overlay/NavtorAIOLayerManager.h"
#include "overlay/NavtorAIOManager.h"
#include "overlay/tests/OverlayTestSupport.h"

namespace navtor {
namespace {

using sdk::SDKRefPtr;

constexpr const char* kOneNotice =
    "cell GB800001 agency=540\n"
    "aiotmp area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 OBJNAM=\"T 12/26\"\n";

TEST(AioManagerTest, OneInstanceWhileTheSdkIsThereAndHeld) {
  {
    test::SdkInstall none(test::SdkInstall::Options{.converter = false});
    ASSERT_EQ(kovren::SdkLevel(), 0);
    EXPECT_FALSE(GetAIOManager());
  }
  test::SdkInstall sdk;
  ASSERT_EQ(kovren::SdkLevel(), 154);
  NavtorAIOManagerSP a = GetAIOManager(), b = GetAIOManager();
  ASSERT_TRUE(a);
  EXPECT_EQ(a.Get(), b.Get());
  NavtorAIOManager* first = a.Get();
  SDKRefPtr<NavtorAIOWorkspaceProvider> provider;
  EXPECT_EQ(a->GetWorkspaceProvider(&provider), sdk::SDK_OK);
  EXPECT_TRUE(provider);
  sdk::ISDKComponent* held = reinterpret_cast<sdk::ISDKComponent*>(0x20);
  for (const char* name : {"ISDKComponent", "NavtorAIOManager", ""}) {
    EXPECT_EQ(a->QueryInterface(sdk::SDKMakeInterfaceId(name), &held), sdk::SDK_E_NOT_IMPLEMENTED);
    EXPECT_EQ(held, reinterpret_cast<sdk::ISDKComponent*>(0x20));
  }
  a.Reset();
  b.Reset();  // the last reference: the next call makes a new manager
  NavtorAIOManagerSP c = GetAIOManager();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->avcsDatabases().size(), 0u);
  (void)first;
}

TEST(AioManagerTest, PaletteNamesColoursAndDatabaseNames) {
  // The chart kernel's palette numbers 1 to 3 draw the overlay in "DUSK".
  const std::pair<int, const char*> palettes[] = {{0, "DAY"},  {1, "DUSK"},  {2, "DUSK"}, {3, "DUSK"},
                                                  {4, "NIGHT"}, {5, "DAY"},  {-1, "DAY"}};
  for (auto [number, name] : palettes) EXPECT_STREQ(SdkPaletteName(number), name) << number;
  EXPECT_EQ(ArgbOfColorRef(0x00332211u), 0xFF112233u);

  test::SdkInstall sdk;
  NavtorAIOManagerSP m = GetAIOManager();
  ASSERT_TRUE(m);
  sdk::ColorF colour{1, 1, 1, 0};
  const int32_t chmgd = 8;
  ASSERT_EQ(m->GetS52Color(&chmgd, &colour), sdk::SDK_OK);  // no main view: opaque black
  EXPECT_EQ(colour.r, 0.0f);
  EXPECT_EQ(colour.g, 0.0f);
  EXPECT_EQ(colour.b, 0.0f);
  EXPECT_EQ(colour.a, 1.0f);

  const std::pair<const char*, bool> names[] = {{"CAES", true},       {"(S63-GB)", true},
                                                {"caes", false},      {"(S63-GB) ", false},
                                                {"S63-GB", false},    {"Professional+", false}};
  for (auto [name, avcs] : names) EXPECT_EQ(m->IsAvcsDatabase(name), avcs) << name;
}

TEST(AioManagerTest, SourceDatabasesByProducerCode) {
  test::SdkInstall sdk;
  NavtorAIOManagerSP m = GetAIOManager();
  ASSERT_TRUE(m);
  kovren::testing::TempFolder es{"aio-source"};
  auto gb = sdk::tools::WriteOverlayCells("cell GB100001 agency=540\n", (es.path()).string());
  ASSERT_TRUE(gb) << gb.error();
  EXPECT_EQ(m->RegisterSourceDatabase("S63-GB", es.str()), sdk::SDK_OK);
  EXPECT_EQ(m->RegisterSourceDatabase("S63-GB", es.str()), sdk::SDK_OK);
  EXPECT_EQ(m->avcsDatabases(), std::set<std::string>{"S63-GB"});  // one entry
  EXPECT_EQ(m->RegisterSourceDatabase("missing", (es.path() / "none").string()),
            sdk::SDK_E_NOT_EXIST);
  EXPECT_EQ(m->UnregisterDatabase("(S63-GB)"), sdk::SDK_OK);  // the name without parentheses goes
  EXPECT_TRUE(m->avcsDatabases().empty());
  EXPECT_EQ(m->UnregisterDatabase(""), sdk::SDK_OK);
}

// --- the portrayal ---------------------------------------------------------------------

TEST(AioPortrayalTest, PctFormsBySdkLevel) {
  // A PCT file holding only the newer element path is read from level 153.
  struct Case {
    const char* version;
    bool loads;
  } cases[] = {{"1.5.2", false}, {"1.5.3", true}, {"1.5.4", true}, {"2.0.1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    test::SdkInstall sdk(test::SdkInstall::Options{.version = c.version});
    for (const char* set : {"s52", "aio"})
      std::ofstream(sdk.portrayal() / set / (std::string(set) + ".pct"))
          << "<portrayal><symbol_set><path>" << set << ".psc</path></symbol_set></portrayal>";
    NavtorAIOManagerSP m = GetAIOManager();
    ASSERT_TRUE(m);
    SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog> catalog;
    EXPECT_EQ(sdk::SDKSucceeded(m->GetSymbolSetCatalog(&catalog)), c.loads);
    EXPECT_EQ(static_cast<bool>(catalog), c.loads);
  }
}

TEST(AioPortrayalTest, BadInputsLeaveNoCatalogue) {
  struct Case {
    const char* what;
    const char* s52Pct;  // null: the tool's file
    const char* aioPct;
    std::string portrayalRoot = "<root_path>portrayal</root_path>";
  } cases[] = {
      {"empty path element", "<portrayal><symbol_set><path></path></symbol_set></portrayal>", nullptr},
      {"aio fails after s52 registered", nullptr, "<portrayal><other/></portrayal>"},
      {"not XML", nullptr, "<portrayal"},
      {"root path given as a number", nullptr, nullptr, "<root_path kind=\"int\">5</root_path>"},
      {"PSC file missing", nullptr,
       "<portrayal><symbol_set><path>none.psc</path></symbol_set></portrayal>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::SdkInstall sdk(test::SdkInstall::Options{.portrayalRoot = c.portrayalRoot});
    if (c.s52Pct) std::ofstream(sdk.portrayal() / "s52" / "s52.pct") << c.s52Pct;
    if (c.aioPct) std::ofstream(sdk.portrayal() / "aio" / "aio.pct") << c.aioPct;
    NavtorAIOManagerSP m = GetAIOManager();
    ASSERT_TRUE(m);
    SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog> catalog;
    EXPECT_EQ(m->GetSymbolSetCatalog(&catalog), sdk::SDK_E_INTERNAL);
    EXPECT_FALSE(catalog);
    std::u16string name = u"x";
    const auto key = NavtorAIOManager::S52Symbolization;
    EXPECT_EQ(m->GetSymbolizationName(&key, &name), sdk::SDK_E_NOT_FOUND);
    EXPECT_TRUE(name.empty());
    SDKRefPtr<sdk::vis::sdl::ISymbolizer> symbolizer;
    EXPECT_EQ(m->GetSymbolizer(&symbolizer), sdk::SDK_E_INTERNAL);
  }
}

TEST(AioPortrayalTest, LoadedOnceWithTheSymbolSetNames) {
  test::SdkInstall sdk;
  NavtorAIOManagerSP m = GetAIOManager();
  ASSERT_TRUE(m);
  std::u16string name;
  const auto s52 = NavtorAIOManager::S52Symbolization, aio = NavtorAIOManager::AIOSymbolization;
  const auto other = static_cast<NavtorAIOManager::SDLSymbolizations>(2);
  EXPECT_EQ(m->GetSymbolizationName(&s52, &name), sdk::SDK_E_NOT_FOUND);  // not loaded yet
  SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog> a, b;
  ASSERT_EQ(m->GetSymbolSetCatalog(&a), sdk::SDK_OK);
  ASSERT_TRUE(a);
  EXPECT_EQ(m->GetSymbolizationName(&s52, &name), sdk::SDK_OK);
  EXPECT_EQ(name, u"s52");
  EXPECT_EQ(m->GetSymbolizationName(&aio, &name), sdk::SDK_OK);
  EXPECT_EQ(name, u"aio");
  EXPECT_EQ(m->GetSymbolizationName(&other, &name), sdk::SDK_E_NOT_FOUND);
  // Cached: the files are not read again.
  std::filesystem::remove_all(sdk.portrayal());
  ASSERT_EQ(m->GetSymbolSetCatalog(&b), sdk::SDK_OK);
  EXPECT_EQ(a.Get(), b.Get());
  SDKRefPtr<sdk::vis::sdl::ISymbolizer> s1, s2;
  ASSERT_EQ(m->GetSymbolizer(&s1), sdk::SDK_OK);
  ASSERT_EQ(m->GetSymbolizer(&s2), sdk::SDK_OK);
  EXPECT_EQ(s1.Get(), s2.Get());
}

// --- the layer manager -------------------------------------------------------------------

TEST(AioLayerManagerTest, RenderersAndWhetherThereIsOverlayData) {
  test::SdkInstall sdk;
  auto manager = sdk::SDKMakeRef<NavtorAIOLayerManager>();
  NavtorAIOLayerRendererSP layer1, layer2;
  NavtorAIOTextLayerRendererSP text1, text2;
  EXPECT_EQ(manager->CreateRenderers(&layer1, &text1), sdk::SDK_E_NOT_FOUND);  // no root.cat
  EXPECT_TRUE(layer1);
  EXPECT_TRUE(text1);
  sdk.InstallOverlay({kOneNotice});
  EXPECT_EQ(manager->CreateRenderers(&layer2, &text2), sdk::SDK_OK);
  EXPECT_NE(layer1.Get(), layer2.Get());
  EXPECT_NE(text1.Get(), text2.Get());
  sdk::ISDKComponent* held = nullptr;
  EXPECT_EQ(manager->QueryInterface(sdk::SDKMakeInterfaceId("ISDKComponent"), &held),
            sdk::SDK_E_NOT_IMPLEMENTED);

  // The chart view's side answers in its own terms.
  AioViewLayerManager view;
  std::shared_ptr<kovren::AioFeatureRenderer> features;
  std::shared_ptr<kovren::AioTextRenderer> texts;
  EXPECT_EQ(view.MakeRenderers(&features, &texts), kovren::AioLayerManager::Result::kAvailable);
  kovren::AioCellList cells;
  ASSERT_TRUE(features->FillCellList(&cells));
  ASSERT_EQ(cells.count("GB800001"), 1u);
  EXPECT_EQ(cells["GB800001"].UpdateText, "000");
  EXPECT_EQ(cells["GB800001"].Edition, 1);
  EXPECT_EQ(cells["GB800001"].BaseEdition, -1);
}

TEST(AioLayerManagerTest, WithoutTheSdkTheRenderersComeButNoOverlay) {
  test::SdkInstall none(test::SdkInstall::Options{.converter = false});
  auto manager = sdk::SDKMakeRef<NavtorAIOLayerManager>();
  EXPECT_FALSE(manager->aioManager());
  NavtorAIOLayerRendererSP layer;
  NavtorAIOTextLayerRendererSP text;
  EXPECT_EQ(manager->CreateRenderers(&layer, &text), sdk::SDK_E_INTERNAL);
  EXPECT_TRUE(layer);
  EXPECT_TRUE(text);
  // A renderer without a manager draws nothing and succeeds.
  kovren::zeza::GeoCanvas canvas;
  EXPECT_EQ(layer->Render(&canvas, reinterpret_cast<HDC>(1)), sdk::SDK_OK);
  kovren::InstalledCellMap cells{{"x", {}}};
  EXPECT_EQ(layer->ListDatasets(&cells), sdk::SDK_E_NOT_INITIALIZED);
  EXPECT_TRUE(cells.empty());
}

}  // namespace
}  // namespace navtor
