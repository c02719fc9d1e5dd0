#include "weather/WeatherRequest.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>

#include "chartview/KernelAccess.h"
#include "platform/com/Guid.h"
#include "weather/WeatherDownloadHelpers.h"
#include "xmlbinding/TextFiles.h"
#include "xmlbinding/WeatherxmlAcceptor_.h"

namespace kovren {

namespace {

constexpr const char* kRequestDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>";
constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

bool SecondLayout() { return ChartKernelVersion() >= 405; }

const WeatherxmlFactory& Factory() { return WeatherxmlAcceptor_::Instance().factory(); }

// Attribute values are held and written as they stand in the documents.
std::string TextOf(const xmlBText& t) { return t ? *t : std::string(); }

// Every occurrence of `from` in `text` replaced by `to`.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// The printed request with CR LF after every ">".
std::string LineAfterEveryTag(std::string text) {
  ReplaceAll(text, ">", ">\r\n");
  return text;
}

// Fills the identity and the send time the first build gives a request.
bool Complete(std::string& id, util::TDateTime& sendTime, bool utc) {
  if (id.empty()) {
    id = NewRequestId();
    if (id.empty()) return false;
  }
  if (sendTime == -1.0) sendTime = utc ? util::NowUtc() : util::Now();
  return true;
}

// Program time as an OLE date of whole seconds; false when it does not
// convert.
bool ToOle(util::TDateTime t, double& ole) {
  util::SYSTEMTIME st;
  util::DateTimeToSystemTime(t, st);
  return util::SystemTimeToVariantTime(st, ole);
}
bool FromOle(double ole, util::TDateTime& t) {
  util::SYSTEMTIME st;
  return util::VariantTimeToSystemTime(ole, st) && util::TrySystemTimeToDateTime(st, t);
}

// The Product (second layout) or SentProduct (first) elements of a data
// request: a coverage and the parameters each.
template <class Element, class NewElement, class Add>
void AddProducts(const std::vector<WeatherRequestProduct>& products, NewElement make, Add add) {
  for (const WeatherRequestProduct& p : products) {
    std::unique_ptr<Element> e = make();
    if (!e) continue;
    auto cov = Factory().NewWeather_Req_Coverage();
    if (!cov) continue;
    e->Period = p.Period;
    e->TimeStep = p.TimeStep;
    e->id = p.Id;
    cov->East = p.East;
    cov->North = p.North;
    cov->South = p.South;
    cov->West = p.West;
    xmlBBase* raw = cov.get();
    e->SetCoverage(std::move(cov));
    xmlBBase::Adopt(e.get(), raw);
    for (int32_t id : p.Objects) {
      auto o = Factory().NewWeather_Req_Object();
      if (!o) continue;
      o->id = id;
      e->AddObject(std::move(o));
    }
    add(std::move(e));
  }
}

template <class Element>
WeatherRequestProduct ProductOf(const Element& e) {
  WeatherRequestProduct p;
  p.Period = e.Period;
  p.TimeStep = e.TimeStep;
  p.Id = e.id;
  if (e.coverage) {
    p.North = e.coverage->North;
    p.South = e.coverage->South;
    p.West = e.coverage->West;
    p.East = e.coverage->East;
  }
  for (size_t i = 0; i < e.ObjectCount(); ++i) {
    try {
      if (const Weather_Req_Object* o = e.GetObject(i)) p.Objects.push_back(o->id);
    } catch (const std::exception&) {
      // That parameter is dropped; the others are read.
    }
  }
  return p;
}

// What the two kinds of request put into a second-layout SentRequest.
struct SecondLayoutValues {
  std::string id;
  util::TDateTime sendTime, scheduledTime, startDate, historicalDate = -1.0;
  int32_t percentage, state, requestId = -1;
  std::string error;
  std::optional<std::string> format;
  const std::vector<WeatherRequestProduct>* products = nullptr;
};

bool PrintSecondLayout(const SecondLayoutValues& v, std::string& out) {
  auto root = Factory().NewWeather_Req_Main_New();
  auto sr = Factory().NewWeather_Req_SentRequest_New();
  if (!root || !sr) return false;
  root->SetHeader(std::string(kRequestDeclaration));
  root->HasAdmin = false;
  sr->SetType(std::string("Weather"));
  sr->SetSendTime(RequestTimeText(v.sendTime));
  sr->SetId(std::string(v.id));
  if ((sr->HasPercentage = v.percentage >= 0)) sr->Percentage = v.percentage;
  if (!v.error.empty()) sr->SetError(std::string(v.error));
  if ((sr->HasState = v.state >= 0)) sr->State = v.state;
  if ((sr->HasScheduledTime = v.scheduledTime > -1.0)) sr->SetScheduledTime(RequestTimeText(v.scheduledTime));
  if ((sr->HasStartDate = v.startDate > -1.0)) sr->SetStartDate(RequestTimeText(v.startDate));
  if ((sr->HasRequestID = v.requestId >= 0)) sr->RequestID = v.requestId;
  if ((sr->HasHistoricalDate = v.historicalDate > -1.0))
    sr->SetHistoricalDate(RequestTimeText(v.historicalDate));
  if ((sr->HasFormat = v.format.has_value())) sr->SetFormat(std::string(*v.format));
  if (v.products) {
    Weather_Req_SentRequest_New* target = sr.get();
    AddProducts<Weather_Req_Product>(
        *v.products, [] { return Factory().NewWeather_Req_Product(); },
        [target](std::unique_ptr<Weather_Req_Product> p) { target->AddProduct(std::move(p)); });
  }
  root->AddSentRequest(std::move(sr));
  xmlBStringBuffer buffer;
  root->Print(buffer, nullptr, nullptr, 0);
  // Outside the program the root is named "DCAM_Requests".
  std::string text = buffer.Text();
  ReplaceAll(text, "DataCenter_Requests", "DCAM_Requests");
  out = LineAfterEveryTag(std::move(text));
  return true;
}

// The first SentRequest of a second-layout document; null when the text is
// none. The text's "DCAM_Requests" become "DataCenter_Requests" first.
std::unique_ptr<Weather_Req_Main_New> ReadSecondLayout(std::string& text) {
  if (text.empty()) return nullptr;
  ReplaceAll(text, "DCAM_Requests", "DataCenter_Requests");
  xmlBStringContext context;
  context.AppendInput(text);
  auto root = WeatherxmlAcceptor_::Instance().AcceptDataCenterRequests(context);
  if (!root || root->SentRequestCount() == 0 || !root->GetSentRequest(0)) return nullptr;
  return root;
}

template <class F>
bool Guard(F&& f) {
  try {
    return f();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::string NewRequestId() {
  com::Guid g;
  if (com::CoCreateGuid(&g) != S_OK) return {};
  return g.ToString();
}

std::string RequestTimeText(util::TDateTime t) {
  int y, mo, d, h, mi, s, ms;
  util::DecodeDate(t, y, mo, d);
  util::DecodeTime(t, h, mi, s, ms);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, mo, d, h, mi, s);
  return buf;
}

util::TDateTime ParseRequestTime(std::string_view text) {
  if (text.size() < 19) return -1.0;
  // A field that is no decimal number takes its default.
  auto field = [&text](size_t first, size_t count, int fallback) {
    std::string_view f = text.substr(first, count);
    bool negative = false;
    if (!f.empty() && (f.front() == '-' || f.front() == '+')) {
      negative = f.front() == '-';
      f.remove_prefix(1);
    }
    if (f.empty()) return fallback;
    int v = 0;
    for (const char c : f) {
      if (c < '0' || c > '9') return fallback;
      v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
  };
  const int y = field(0, 4, 1899), mo = field(5, 2, 12), d = field(8, 2, 31);
  const int h = field(11, 2, 23), mi = field(14, 2, 59), s = field(17, 2, 58);
  util::TDateTime date, time;
  if (!util::TryEncodeDate(y, mo, d, date) || !util::TryEncodeTime(h, mi, s, 0, time)) return -1.0;
  return util::ComposeDateTime(date, time);
}

// ---------------------------------------------------------------------------
// WeatherSubRequest

bool WeatherSubRequest::BuildXml(std::string& out) {
  return SecondLayout() ? BuildXmlLayout2(out) : BuildXmlLayout1(out);
}

bool WeatherSubRequest::BuildXmlLayout1(std::string& out) {
  return Guard([&] {
    auto root = Factory().NewWeather_Sub_Req_Main();
    if (!root) return false;
    root->SetHeader(std::string(kRequestDeclaration) + "\n");
    if ((root->HasDCAM_State = State >= 0)) root->DCAM_State = State;
    if ((root->HasPercentage = Percentage >= 0)) root->Percentage = Percentage;
    if (!Error.empty()) root->SetError(std::string(Error));
    root->SetXmlnsXsi(std::string(kSchemaInstance));
    root->SetNoNamespaceSchemaLocation(std::string("SubscriptionRequest.xsd"));
    xmlBStringBuffer buffer;
    root->Print(buffer, nullptr, nullptr, 0);
    out = buffer.Text();
    return true;
  });
}

bool WeatherSubRequest::BuildXmlLayout2(std::string& out) {
  return Guard([&] {
    if (!Complete(Id, SendTime, true)) return false;
    SecondLayoutValues v;
    v.id = Id;
    v.sendTime = SendTime;
    v.scheduledTime = ScheduledTime;
    v.startDate = StartDate;
    v.percentage = Percentage;
    v.state = State;
    v.error = Error;
    if (ChartKernelVersion() >= 500) v.format = "cm93v3";
    return PrintSecondLayout(v, out);
  });
}

bool WeatherSubRequest::ParseXml(std::string& text) {
  return SecondLayout() ? ParseXmlLayout2(text) : ParseXmlLayout1(text);
}

bool WeatherSubRequest::ParseXml(std::string_view text) {
  std::string copy(text);
  return ParseXml(copy);
}

bool WeatherSubRequest::ParseXmlLayout1(std::string_view text) {
  if (text.empty()) return false;
  return Guard([&] {
    xmlBStringContext context;
    context.AppendInput(text);
    auto root = WeatherxmlAcceptor_::Instance().AcceptSubscription(context);
    if (!root) return false;
    if (root->HasDCAM_State) State = root->DCAM_State;
    if (root->HasPercentage) Percentage = root->Percentage;
    if (root->Error) Error = TextOf(root->Error);
    return true;
  });
}

bool WeatherSubRequest::ParseXmlLayout2(std::string& text) {
  return Guard([&] {
    auto root = ReadSecondLayout(text);
    if (!root) return false;
    const Weather_Req_SentRequest_New& sr = *root->GetSentRequest(0);
    State = sr.HasState ? sr.State : -1;
    Percentage = sr.HasPercentage ? sr.Percentage : -1;
    Error = TextOf(sr.Error);
    Id = TextOf(sr.id);
    SendTime = ParseRequestTime(TextOf(sr.SendTime));
    StartDate = sr.HasStartDate ? ParseRequestTime(TextOf(sr.StartDate)) : -1.0;
    ScheduledTime = sr.HasScheduledTime ? ParseRequestTime(TextOf(sr.ScheduledTime)) : -1.0;
    return true;
  });
}

bool WeatherSubRequest::SaveXmlFile(const std::string& path) {
  return Guard([&] {
    std::string text;
    return BuildXml(text) && SaveTextFileUtf16(path, text);
  });
}

bool WeatherSubRequest::LoadXmlFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  return Guard([&] {
    std::string text;
    return LoadTextFileAnyEncoding(path, text) && ParseXml(text);
  });
}

// ---------------------------------------------------------------------------
// WeatherRequest

void WeatherRequest::Reset() {
  Percentage = RequestID = State = -1;
  Error.clear();
  Id.clear();
  SendTime = StartDate = ScheduledTime = HistoricalDate = -1.0;
  Format = ChartKernelVersion() >= 500 ? "cm93v3" : "grib";
  Products.clear();
}

bool WeatherRequest::BuildXml(std::string& out) {
  return SecondLayout() ? BuildXmlLayout2(out) : BuildXmlLayout1(out);
}

bool WeatherRequest::BuildXmlLayout1(std::string& out) {
  return Guard([&] {
    if (!Complete(Id, SendTime, false)) return false;
    auto root = Factory().NewWeather_Req_Main();
    auto sr = Factory().NewWeather_Req_SentRequest();
    if (!root || !sr) return false;
    root->SetHeader(std::string(kRequestDeclaration));
    root->SetXmlnsXsi(std::string(kSchemaInstance));
    root->SetNoNamespaceSchemaLocation(std::string("Request.xsd"));
    if ((sr->HasPercentage = Percentage >= 0)) sr->Percentage = Percentage;
    if ((sr->HasRequestID = RequestID >= 0)) sr->RequestID = RequestID;
    if (!Error.empty()) sr->SetError(std::string(Error));
    if ((sr->HasDCAM_State = State >= 0)) sr->DCAM_State = State;
    if (!ToOle(SendTime, sr->SendTime)) return false;
    sr->HasStartDate = StartDate > -1.0 && ToOle(StartDate, sr->StartDate);
    sr->HasScheduledTime = ScheduledTime > -1.0 && ToOle(ScheduledTime, sr->ScheduledTime);
    sr->SetId(std::string(Id));
    Weather_Req_SentRequest* target = sr.get();
    AddProducts<Weather_Req_SentProduct>(
        Products, [] { return Factory().NewWeather_Req_SentProduct(); },
        [target](std::unique_ptr<Weather_Req_SentProduct> p) { target->AddSentProduct(std::move(p)); });
    xmlBBase* raw = sr.get();
    root->SetSentRequest(std::move(sr));
    xmlBBase::Adopt(root.get(), raw);
    xmlBStringBuffer buffer;
    root->Print(buffer, nullptr, nullptr, 0);
    out = LineAfterEveryTag(buffer.Text());
    return true;
  });
}

bool WeatherRequest::BuildXmlLayout2(std::string& out) {
  return Guard([&] {
    if (!Complete(Id, SendTime, true)) return false;
    SecondLayoutValues v;
    v.id = Id;
    v.sendTime = SendTime;
    v.scheduledTime = ScheduledTime;
    v.startDate = StartDate;
    v.historicalDate = HistoricalDate;
    v.percentage = Percentage;
    v.state = State;
    v.requestId = RequestID;
    v.error = Error;
    if (!Format.empty()) v.format = Format;
    v.products = &Products;
    return PrintSecondLayout(v, out);
  });
}

bool WeatherRequest::ParseXml(std::string& text) {
  return SecondLayout() ? ParseXmlLayout2(text) : ParseXmlLayout1(text);
}

bool WeatherRequest::ParseXml(std::string_view text) {
  std::string copy(text);
  return ParseXml(copy);
}

bool WeatherRequest::ParseXmlLayout1(std::string_view text) {
  Reset();
  if (text.empty()) return false;
  return Guard([&] {
    xmlBStringContext context;
    context.AppendInput(text);
    auto root = WeatherxmlAcceptor_::Instance().AcceptDCAMRequests(context);
    if (!root || !root->sentRequest) return false;
    const Weather_Req_SentRequest& sr = *root->sentRequest;
    Id = TextOf(sr.id);
    FromOle(sr.SendTime, SendTime);
    if (sr.HasPercentage) Percentage = sr.Percentage;
    if (sr.HasRequestID) RequestID = sr.RequestID;
    if (sr.Error) Error = TextOf(sr.Error);
    if (sr.HasDCAM_State) State = sr.DCAM_State;
    if (sr.HasStartDate) FromOle(sr.StartDate, StartDate);
    if (sr.HasScheduledTime) FromOle(sr.ScheduledTime, ScheduledTime);
    for (size_t i = 0; i < sr.SentProductCount(); ++i) {
      try {
        if (const auto* p = sr.GetSentProduct(i)) Products.push_back(ProductOf(*p));
      } catch (const std::exception&) {
        // That product is dropped; the others are read.
      }
    }
    return true;
  });
}

bool WeatherRequest::ParseXmlLayout2(std::string& text) {
  Reset();
  return Guard([&] {
    auto root = ReadSecondLayout(text);
    if (!root) return false;
    const Weather_Req_SentRequest_New& sr = *root->GetSentRequest(0);
    Id = TextOf(sr.id);
    SendTime = ParseRequestTime(TextOf(sr.SendTime));
    if (sr.HasPercentage) Percentage = sr.Percentage;
    if (sr.HasRequestID) RequestID = sr.RequestID;
    if (sr.Error) Error = TextOf(sr.Error);
    if (sr.HasFormat) Format = TextOf(sr.Format);
    if (sr.HasState) State = sr.State;
    StartDate = sr.HasStartDate ? ParseRequestTime(TextOf(sr.StartDate)) : -1.0;
    ScheduledTime = sr.HasScheduledTime ? ParseRequestTime(TextOf(sr.ScheduledTime)) : -1.0;
    HistoricalDate = sr.HasHistoricalDate ? ParseRequestTime(TextOf(sr.HistoricalDate)) : -1.0;
    for (size_t i = 0; i < sr.ProductCount(); ++i) {
      try {
        if (const auto* p = sr.GetProduct(i)) Products.push_back(ProductOf(*p));
      } catch (const std::exception&) {
        // That product is dropped; the others are read.
      }
    }
    return true;
  });
}

bool WeatherRequest::SaveXmlFile(const std::string& path) {
  return Guard([&] {
    std::string text;
    return BuildXml(text) && SaveTextFileUtf16(path, text);
  });
}

bool WeatherRequest::LoadXmlFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  return Guard([&] {
    std::string text;
    return LoadTextFileAnyEncoding(path, text) && ParseXml(text);
  });
}

}  // namespace kovren
