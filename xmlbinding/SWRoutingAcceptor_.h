// The acceptor of the optimizer documents (requests to and responses from
// the SeaWare weather routing optimizer): the entry object that reads a
// document into a tree of SWRouting element objects, and the value readers
// and writers all SWRouting element classes share (keyword tables, the
// boolean reader, element text, entities, escaping).
//
// One acceptor exists (Instance()); it keeps no state between calls, so any
// number of documents can be read through it one after another. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "xmlbinding/xmlBBase.h"
#include "xmlbinding/xmlBBuffer.h"
#include "xmlbinding/xmlBContext.h"
#include "xmlbinding/xmlBTextOps.h"

namespace SWRouting {

class Ticket;
class Request;
class Response;
class LegTypeEnum;
class WaypointTypeEnum;
class CalculationStatusEnum;
class OptimizerAccuracyEnum;
class OptimizerGeographicSpreadEnum;
class OptimizerPriorityEnum;
class RequestTypeEnum;
class SWRoutingFactory;

// The keyword enumerations of the binding; a keyword value is the number of
// the keyword in its table counted from 1, 0 for none.
enum class Keywords : int {
  LegType = 1,
  WaypointType,
  CalculationStatus,
  OptimizerAccuracy,
  OptimizerGeographicSpread,
  OptimizerPriority,
  RequestType,
  Boolean,  // "false" 1, "true" 2 (the waypoint's optimizable flags)
};

class SWRoutingAcceptor_ : public xmlBTextOps {
 public:
  static const SWRoutingAcceptor_& Instance();
  SWRoutingAcceptor_(const SWRoutingAcceptor_&) = delete;
  SWRoutingAcceptor_& operator=(const SWRoutingAcceptor_&) = delete;

  const SWRoutingFactory& Factory() const { return *factory_; }

  // Creates an element of the class at `classIndex` (0..40), lets it parse
  // itself from just after its start tag's name; null when an error was
  // recorded (the element and everything it read destroyed).
  // A new empty element of the class (null for an index outside 0..40).
  std::unique_ptr<xmlBBase> CreateEmpty(int classIndex) const;
  std::unique_ptr<xmlBBase> CreateAndParse(int classIndex, xmlBContext& context,
                                           const char* endTag, int reserved = 0) const;

  // Whole documents: blanks and comments, the root's start tag, the root.
  std::unique_ptr<Ticket> AcceptTicket(xmlBContext& context) const;
  // Keeps the text before "<Request" as the request's header.
  std::unique_ptr<Request> AcceptRequest(xmlBContext& context) const;
  std::unique_ptr<Response> AcceptResponse(xmlBContext& context) const;
  std::unique_ptr<LegTypeEnum> AcceptLegTypeEnum(xmlBContext& context) const;
  std::unique_ptr<WaypointTypeEnum> AcceptWaypointTypeEnum(xmlBContext& context) const;
  std::unique_ptr<CalculationStatusEnum> AcceptCalculationStatusEnum(xmlBContext& context) const;
  std::unique_ptr<OptimizerAccuracyEnum> AcceptOptimizerAccuracyEnum(xmlBContext& context) const;
  std::unique_ptr<OptimizerGeographicSpreadEnum> AcceptOptimizerGeographicSpreadEnum(
      xmlBContext& context) const;
  std::unique_ptr<OptimizerPriorityEnum> AcceptOptimizerPriorityEnum(xmlBContext& context) const;
  std::unique_ptr<RequestTypeEnum> AcceptRequestTypeEnum(xmlBContext& context) const;
  // Any of the ten roots above, chosen by the root's name.
  std::unique_ptr<xmlBBase> AcceptAny(xmlBContext& context) const;

  // Keyword readers: the keyword at the current position, 0 for none (see
  // ReadKeyword). Writers: the keyword text, "" for any other number.
  static int32_t ReadKeyword(Keywords table, xmlBContext& context);
  static const char* KeywordText(Keywords table, int32_t number);
  static int32_t ReadLegType(xmlBContext& c) { return ReadKeyword(Keywords::LegType, c); }
  static int32_t ReadWaypointType(xmlBContext& c) { return ReadKeyword(Keywords::WaypointType, c); }
  static int32_t ReadCalculationStatus(xmlBContext& c) {
    return ReadKeyword(Keywords::CalculationStatus, c);
  }
  static int32_t ReadOptimizerAccuracy(xmlBContext& c) {
    return ReadKeyword(Keywords::OptimizerAccuracy, c);
  }
  static int32_t ReadOptimizerGeographicSpread(xmlBContext& c) {
    return ReadKeyword(Keywords::OptimizerGeographicSpread, c);
  }
  static int32_t ReadOptimizerPriority(xmlBContext& c) {
    return ReadKeyword(Keywords::OptimizerPriority, c);
  }
  static int32_t ReadRequestType(xmlBContext& c) { return ReadKeyword(Keywords::RequestType, c); }
  static int32_t ReadBooleanKeyword(xmlBContext& c) { return ReadKeyword(Keywords::Boolean, c); }
  static const char* LegTypeKeyword(int32_t n) { return KeywordText(Keywords::LegType, n); }
  static const char* WaypointTypeKeyword(int32_t n) { return KeywordText(Keywords::WaypointType, n); }
  static const char* CalculationStatusKeyword(int32_t n) {
    return KeywordText(Keywords::CalculationStatus, n);
  }
  static const char* OptimizerAccuracyKeyword(int32_t n) {
    return KeywordText(Keywords::OptimizerAccuracy, n);
  }
  static const char* OptimizerGeographicSpreadKeyword(int32_t n) {
    return KeywordText(Keywords::OptimizerGeographicSpread, n);
  }
  static const char* OptimizerPriorityKeyword(int32_t n) {
    return KeywordText(Keywords::OptimizerPriority, n);
  }
  static const char* RequestTypeKeyword(int32_t n) { return KeywordText(Keywords::RequestType, n); }
  static const char* BooleanKeyword(int32_t n) { return KeywordText(Keywords::Boolean, n); }

  // The schema's booleans: true, TRUE, True, 1, yes, y, on ... give 1;
  // false, FALSE, 0, no, off ... give 0; anything else is an error.
  static int32_t ReadBoolean(xmlBContext& context);

 private:
  SWRoutingAcceptor_();
  ~SWRoutingAcceptor_();
  std::unique_ptr<SWRoutingFactory> factory_;
};

}  // namespace SWRouting
