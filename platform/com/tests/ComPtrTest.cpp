#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kovren::com {
namespace {

class IShape : public IUnknown {
 public:
  static constexpr IID iid = Guid::Literal("{3FC20122-B784-11D1-8E21-00A024133A16}");
  virtual int Sides() = 0;
};

// A newer version that extends IShape.
class IShape2 : public IShape {
 public:
  static constexpr IID iid = Guid::Literal("{3FC20123-B784-11D1-8E21-00A024133A16}");
  using Base = IShape;
  virtual int Corners() = 0;
};

class INamed : public IUnknown {
 public:
  static constexpr IID iid = Guid::Literal("{253F1355-4BA6-11D1-D0D3-D1C82DCCDDCF}");
  virtual const char* Name() = 0;
};

class IOther : public IUnknown {
 public:
  static constexpr IID iid = Guid::Literal("{F038525C-9A64-11D2-BCC9-008048C36A02}");
};

// Counts its destructions so tests can see exactly when it dies.
class Square : public ComObject<IShape2, INamed> {
 public:
  explicit Square(std::atomic<int>& deaths) : deaths_(deaths) {}
  ~Square() override { ++deaths_; }
  int Sides() override { return 4; }
  int Corners() override { return 4; }
  const char* Name() override { return "square"; }
  uint32_t Refs() {
    AddRef();
    return Release();
  }

 private:
  std::atomic<int>& deaths_;
};

TEST(ComObjectTest, QueryInterfaceAnswersEveryImplementedInterface) {
  std::atomic<int> deaths = 0;
  ComPtr<Square> sq = MakeCom<Square>(deaths);
  ASSERT_EQ(sq->Refs(), 1u);

  ComPtr<INamed> named = sq.As<INamed>();
  ASSERT_TRUE(named);
  EXPECT_STREQ(named->Name(), "square");
  ComPtr<IShape> shape = named.As<IShape>();  // through the extended interface's Base
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->Sides(), 4);
  EXPECT_EQ(shape.As<IShape2>()->Corners(), 4);
  EXPECT_EQ(sq->Refs(), 3u);

  // One IUnknown identity whichever interface is asked.
  ComPtr<IUnknown> u1 = shape.As<IUnknown>();
  ComPtr<IUnknown> u2 = named.As<IUnknown>();
  ASSERT_TRUE(u1);
  EXPECT_EQ(u1, u2);

  void* raw = reinterpret_cast<void*>(1);
  EXPECT_EQ(named->QueryInterface(IOther::iid, &raw), E_NOINTERFACE);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(named->QueryInterface(IShape::iid, nullptr), E_POINTER);
  ComPtr<IOther> other;
  EXPECT_EQ(shape.As(other), E_NOINTERFACE);
  EXPECT_FALSE(other);
  EXPECT_EQ(sq->Refs(), 5u);  // sq, named, shape, u1, u2
  EXPECT_EQ(ComPtr<IShape>().As(other), E_POINTER);

  sq.Reset();
  named.Reset();
  shape.Reset();
  u1.Reset();
  EXPECT_EQ(deaths, 0);
  u2.Reset();
  EXPECT_EQ(deaths, 1);
}

TEST(ComPtrTest, CopiesMovesAndOutParameters) {
  std::atomic<int> deaths = 0;
  ComPtr<Square> sq = MakeCom<Square>(deaths);
  Square* obj = sq.get();
  {
    ComPtr<INamed> a = sq;  // converting copy
    ComPtr<INamed> b = a;
    EXPECT_EQ(obj->Refs(), 3u);
    ComPtr<INamed> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(obj->Refs(), 3u);
    ComPtr<INamed>& alias = c;
    c = alias;  // self-assignment keeps the reference
    EXPECT_EQ(obj->Refs(), 3u);
    a = nullptr;
    EXPECT_EQ(obj->Refs(), 2u);
  }
  EXPECT_EQ(obj->Refs(), 1u);

  // Detach hands the reference out; Attach takes one in without AddRef.
  Square* raw = sq.Detach();
  EXPECT_FALSE(sq);
  EXPECT_EQ(raw->Refs(), 1u);
  ComPtr<Square> back;
  back.Attach(raw);
  EXPECT_EQ(raw->Refs(), 1u);

  // An out-parameter slot releases what it held before the callee fills it.
  ComPtr<IShape> out = back;
  EXPECT_EQ(raw->Refs(), 2u);
  IShape** slot = out.ReleaseAndGetAddressOf();
  EXPECT_EQ(*slot, nullptr);
  EXPECT_EQ(raw->Refs(), 1u);
  EXPECT_EQ(back->QueryInterface(IShape::iid, reinterpret_cast<void**>(slot)), S_OK);
  EXPECT_EQ(out->Sides(), 4);
  EXPECT_EQ(raw->Refs(), 2u);

  back.Reset();
  out.Reset();
  EXPECT_EQ(deaths, 1);
}

TEST(ComPtrTest, ReferenceCountingIsThreadSafe) {
  std::atomic<int> deaths = 0;
  ComPtr<INamed> shared = MakeCom<Square>(deaths);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&shared] {
      for (int i = 0; i < 20000; ++i) {
        ComPtr<INamed> copy = shared;
        ComPtr<IShape> other = copy.As<IShape>();
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(static_cast<Square*>(shared.get())->Refs(), 1u);
  shared.Reset();
  EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace kovren::com
