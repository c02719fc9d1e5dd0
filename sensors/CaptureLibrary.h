// The packet capture library (libpcap) as the IEC 61162-450 input uses it:
// a process-wide binding of its entry points, the capture adapters and
// their IPv4 addresses.
//
// The binding is counted: every owner that binds (the network input, the
// route transfer) releases once, and the entry points stay bound while any
// owner holds them, so no capture thread loses them while it captures.
// Without a complete binding the input does not start and reports that the
// capture library is missing.
//
// Threads: Bind/Release on the main thread; the queries on any thread.
#pragma once

#include <string>
#include <vector>

namespace kovren::iec450 {

// Binds the entry points (once per process, counted per call). True when
// every entry point is present. With `rebind` (the setup program) the
// entry points are looked up again even when they are bound.
bool BindCaptureLibrary(bool rebind = false);
// True when the binding holds every entry point.
bool IsCaptureLibraryBound();
// Gives up one binding; the entry points are cleared when the last is
// given up. True.
bool ReleaseCaptureLibrary();

// The first IPv4 address of the first capture adapter that has one, as
// "%d.%d.%d.%d"; "0.0.0.0" when none has one, the listing fails or the
// library is not bound.
std::string FirstAdapterAddress();
// The device name of the adapter that carries `address` (the last one when
// several do); empty when none does, `address` is empty or the library is
// not bound.
std::string FindAdapterByAddress(const std::string& address);
// Every IPv4 address of every adapter, in listing order (the setup
// program's network configuration offers them).
std::vector<std::string> ListAdapterAddresses();

}  // namespace kovren::iec450
