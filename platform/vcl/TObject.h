// The root classes of the VCL object model: TObject, and TPersistent whose
// objects copy their contents with Assign.
#pragma once

#include <functional>
#include <string>

namespace kovren::vcl {

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  // The class name as the VCL spells it ("TBitmap").
  virtual std::string ClassName() const { return "TObject"; }
};

// An event handler with the sender, as TNotifyEvent.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent : public TObject {
 public:
  std::string ClassName() const override { return "TPersistent"; }
  // Copies the contents of Source: the class that knows Source's kind does
  // it (Source's AssignTo when this class cannot). Raises EConvertError
  // "Cannot assign a <Source> to a <this>." when neither can; a null
  // Source gives "Cannot assign a nil to a <this>.".
  virtual void Assign(TPersistent* Source);

 protected:
  // Copies this object into Dest; the default raises EConvertError.
  virtual void AssignTo(TPersistent* Dest);
  void AssignError(TPersistent* Source);
};

}  // namespace kovren::vcl
