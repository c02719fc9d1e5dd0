#include "platform/com/HResult.h"

#include <array>
#include <utility>

namespace kovren::com {

namespace {

// Texts of the Windows error codes (ERROR_xxx) reported by the program.
constexpr std::array<std::pair<uint32_t, std::string_view>, 11> kWin32Texts{{
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {14, "Not enough memory resources are available to complete this operation."},
    {21, "The device is not ready."},
    {87, "The parameter is incorrect."},
    {170, "The requested resource is in use."},
}};

// Texts of the COM and automation codes outside the Win32 facility.
constexpr std::array<std::pair<HRESULT, std::string_view>, 10> kComTexts{{
    {E_NOTIMPL, "Not implemented"},
    {E_NOINTERFACE, "No such interface supported"},
    {E_POINTER, "Invalid pointer"},
    {E_ABORT, "Operation aborted"},
    {E_FAIL, "Unspecified error"},
    {E_UNEXPECTED, "Catastrophic failure"},
    {DISP_E_TYPEMISMATCH, "Type mismatch."},
    {DISP_E_OVERFLOW, "Out of present range."},
    {DISP_E_BADINDEX, "Invalid index."},
    {DISP_E_ARRAYISLOCKED, "Memory is locked."},
}};

}  // namespace

std::string_view SystemMessageText(HRESULT code) {
  for (const auto& [hr, text] : kComTexts)
    if (hr == code) return text;
  // E_INVALIDARG, E_OUTOFMEMORY and the like carry a Win32 code in the low word.
  uint32_t win32 = static_cast<uint32_t>(code);
  if ((win32 & 0xFFFF0000u) == 0x80070000u) win32 &= 0xFFFFu;
  for (const auto& [err, text] : kWin32Texts)
    if (err == win32) return text;
  return {};
}

}  // namespace kovren::com
