// The VCL exception classes the graphics code raises. `Exception` is the
// root of the VCL hierarchy: its text is the message shown to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace kovren::vcl {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// "Cannot assign a TFont to a TBitmap."
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Image data that is not valid for the class reading it ("Bitmap image is
// not valid.", "JPEG error #...").
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// An operation the image cannot do in its state ("Bitmap height must be
// greater than zero", "Canvas does not allow drawing").
class EInvalidGraphicOperation : public Exception {
 public:
  using Exception::Exception;
};

// Failing reads and writes of streams and files.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// A drawing resource that could not be made (a DC, a bitmap).
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// Index out of range of a list (image lists).
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// A control operation that cannot be done in the control's state
// ("Control 'Edit1' has no parent window", "Cannot focus a disabled or
// invisible window").
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

// The silent exception: handlers raise it to end an operation; the
// application's exception handling shows nothing for it.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};
[[noreturn]] inline void Abort() { throw EAbort("Operation aborted"); }

// Text typed into a masked edit that does not fill the mask.
class EDBEditError : public Exception {
 public:
  using Exception::Exception;
};

// A grid or list index outside its range ("Grid index out of range").
class EOutOfRange : public Exception {
 public:
  using Exception::Exception;
};

// Menu item operations on a missing index or an item already in a menu.
class EMenuError : public Exception {
 public:
  using Exception::Exception;
};

// A grid operation outside the grid's shape ("Fixed row count must be less
// than row count", "Grid index out of range").
class EInvalidGridOperation : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace kovren::vcl
