#include "platform/com/Dispatch.h"

#include <gtest/gtest.h>

#include "platform/com/ComObject.h"

namespace kovren::com {
namespace {

constexpr IID kEvents = Guid::Literal("{E8DAD412-07AB-422E-9AB3-A9E594AA5D32}");

class Sink : public ComObject<IDispatch> {
 public:
  HRESULT GetTypeInfoCount(uint32_t* n) override { return *n = 0, S_OK; }
  HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const IID&, const char16_t**, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, const IID&, LCID, uint16_t, DISPPARAMS* p, Variant*, EXCEPINFO*, uint32_t*) override {
    lastId = id;
    // The last argument comes first: rgvarg[0] is the second one here.
    if (p && p->cArgs == 2) first = p->rgvarg[1].text().value_or("");
    return id == 9 ? E_FAIL : S_OK;
  }
  DISPID lastId = 0;
  std::string first;
};

class NotASink : public ComObject<IConnectionPointContainer> {
 public:
  HRESULT FindConnectionPoint(const IID&, IConnectionPoint**) override { return E_NOTIMPL; }
};

TEST(ConnectionPointTest, AdviseFireUnadvise) {
  ConnectionPoint point(kEvents);
  auto sink = MakeCom<Sink>();
  uint32_t a = 0, b = 0;
  ASSERT_EQ(point.Advise(static_cast<IDispatch*>(sink.get()), &a), S_OK);
  ASSERT_EQ(point.Advise(static_cast<IDispatch*>(sink.get()), &b), S_OK);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  auto other = MakeCom<NotASink>();
  uint32_t c = 7;
  EXPECT_EQ(point.Advise(static_cast<IConnectionPointContainer*>(other.get()), &c), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(c, 0u);

  std::vector<Variant> args{Variant::Text("second"), Variant::Text("first")};
  EXPECT_EQ(point.Fire(5, args), S_OK);
  EXPECT_EQ(sink->lastId, 5);
  EXPECT_EQ(sink->first, "first");
  EXPECT_EQ(point.Fire(9, args), E_FAIL);

  EXPECT_EQ(point.Unadvise(a), S_OK);
  EXPECT_EQ(point.Unadvise(a), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point.Unadvise(0), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point.SinkCount(), 1u);
  IID iid;
  EXPECT_EQ(point.GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, kEvents);
}

}  // namespace
}  // namespace kovren::com
