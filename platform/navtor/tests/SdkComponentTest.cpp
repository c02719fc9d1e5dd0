/*
 * Exercises the reference-counted component layer: ids built from interface names, interface
 * queries, the smart pointer and creation by component id. Thing implements two interface
 * branches, so a query has to return the right sub-object as well as the right answer. References
 * are checked through RefCount and the shared destroyed counter, which the test reading it sets to
 * zero first. The registration test adds an entry to a registry that outlives the call and takes
 * it out again before it ends.
 */
#include "platform/navtor/Sdk.h"

#include <gtest/gtest.h>

#include "platform/navtor/SdkBase.h"

namespace sdk {
namespace {

class IThing : public ISDKComponent {
 public:
  static constexpr const char* kName = "IThing";
  virtual int Value() = 0;
};
// Parent links to IThing. Thing lists IBetterThing and IOther as its bases, yet it is expected to
// answer "IThing" too.
class IBetterThing : public IThing {
 public:
  using Parent = IThing;
  static constexpr const char* kName = "IBetterThing";
};
class IOther : public ISDKComponent {
 public:
  static constexpr const char* kName = "IOther";
};

int destroyed = 0;
class Thing final : public SDKObject<IBetterThing, IOther> {
 public:
  ~Thing() override { ++destroyed; }
  int Value() override { return 42; }
};

TEST(SdkComponent, InterfaceIdIsTheNamePaddedWithZeros) {
  // The name fills bytes 0 to 5, so bytes 6 to 47 must all be zero.
  SDKInterfaceId id = SDKMakeInterfaceId("IThing");
  EXPECT_EQ(id.bytes.size(), 48u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(id.bytes.data())), "IThing");
  for (size_t i = 6; i < 48; ++i) EXPECT_EQ(id.bytes[i], 0) << i;
  // A name of 48 characters keeps a terminating zero.
  SDKInterfaceId longId = SDKMakeInterfaceId(std::string(60, 'x'));
  EXPECT_EQ(longId.bytes[46], 'x');
  EXPECT_EQ(longId.bytes[47], 0);
}

TEST(SdkComponent, QueryInterfaceAnswersItsNamesAndCountsReferences) {
  destroyed = 0;
  SDKRefPtr<Thing> thing = SDKMakeRef<Thing>();
  EXPECT_EQ(thing->RefCount(), 1);
  struct Case {
    const char* name;
    bool answered;
  } cases[] = {{"IThing", true}, {"IBetterThing", true}, {"IOther", true},
               {"ISDKComponent", true}, {"IThing2", false}, {"ithing", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ISDKComponent* out = nullptr;
    // A successful query adds a reference, taking the count from 1 to 2, and the caller must
    // release it. A refused one leaves out null and the count at 1.
    SDKResult r = thing->QueryInterface(SDKMakeInterfaceId(c.name), &out);
    if (c.answered) {
      EXPECT_EQ(r, SDK_OK);
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(thing->RefCount(), 2);
      out->Release();
    } else {
      EXPECT_EQ(r, SDK_E_NOT_IMPLEMENTED);
      EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(thing->RefCount(), 1);
  }
  // The interface pointer handed out is the right sub-object.
  SDKRefPtr<IThing> asThing;
  ASSERT_EQ(SDKQuery(static_cast<IThing*>(thing.Get()), asThing), SDK_OK);
  EXPECT_EQ(asThing->Value(), 42);
  SDKRefPtr<IOther> asOther;
  ASSERT_EQ(SDKQuery(asThing.Get(), asOther), SDK_OK);
  EXPECT_EQ(static_cast<Thing*>(static_cast<IOther*>(asOther.Get())), thing.Get());
}

TEST(SdkComponent, BytesAfterTheNameMustBeZero) {
  SDKRefPtr<Thing> thing = SDKMakeRef<Thing>();
  SDKInterfaceId id = SDKMakeInterfaceId("IThing");
  // Read as a C string the id still says "IThing", so the refusal shows that bytes behind the
  // terminator count in the match.
  id.bytes[20] = 'x';
  ISDKComponent* out = nullptr;
  EXPECT_EQ(thing->QueryInterface(id, &out), SDK_E_NOT_IMPLEMENTED);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(thing->QueryInterface(SDKMakeInterfaceId("IThing"), nullptr), SDK_E_ARGUMENT);
}

TEST(SdkComponent, RefPtrAddsOnCopyAndReleasesOnResetAndDestruction) {
  destroyed = 0;
  {
    SDKRefPtr<Thing> a = SDKMakeRef<Thing>();
    SDKRefPtr<Thing> b = a;
    EXPECT_EQ(a->RefCount(), 2);
    // The move hands b's reference to c, so the count stays at 2 and b is left empty.
    SDKRefPtr<Thing> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(a->RefCount(), 2);
    c = a;  // same object: no change
    EXPECT_EQ(a->RefCount(), 2);
    c.Reset();
    EXPECT_EQ(a->RefCount(), 1);
    SDKRefPtr<IThing> base = a;  // conversion to an interface adds one
    EXPECT_EQ(a->RefCount(), 2);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
  // The last Release returns 0 and destroys.
  Thing* raw = new Thing;
  // A plain new starts at a count of 0, whereas SDKMakeRef already holds 1.
  EXPECT_EQ(raw->AddRef(), 1);
  EXPECT_EQ(raw->Release(), 0);
  EXPECT_EQ(destroyed, 2);
}

TEST(SdkComponent, CreationByComponentId) {
  // A non-null start value makes the later null check prove that the failing call writes out.
  ISDKComponent* out = reinterpret_cast<ISDKComponent*>(0x1);
  EXPECT_EQ(SDKCreateComponentInstance(nullptr, "NoSuchCID", &out), SDK_E_NOT_REGISTERED);
  EXPECT_EQ(out, nullptr);
  int made = 0;
  // The lambda captures a local by reference, so the entry must be removed before this test
  // returns.
  SDKRegisterComponent("TestThingCID", [&](ISDKComponent** o) {
    ++made;
    Thing* t = new Thing;
    // The creator hands over one reference.
    t->AddRef();
    *o = static_cast<IThing*>(t);
    return SDK_OK;
  });
  SDKRefPtr<IOther> other;
  EXPECT_EQ(SDKCreateInstance("TestThingCID", other), SDK_OK);
  ASSERT_TRUE(other);
  EXPECT_EQ(static_cast<Thing*>(other.Get())->RefCount(), 1);  // the created one was released
  EXPECT_EQ(made, 1);
  int dummy = 0;
  EXPECT_EQ(SDKCreateComponentInstance(&dummy, "TestThingCID", &out), SDK_E_NOT_SUPPORTED);
  SDKRegisterComponent("TestThingCID", nullptr);
  EXPECT_EQ(SDKCreateInstance("TestThingCID", other), SDK_E_NOT_REGISTERED);
  EXPECT_FALSE(other);
}

}  // namespace
}  // namespace sdk
