// The SENC workspace factory ("SencGdbWorkspaceFactoryCID"): opens the SENC
// database in a folder (see SencStore_p.h for its form) as an
// sdk::gdb::IWorkspace.
#pragma once

#include "platform/navtor/Gdb.h"

namespace sdk::gdb {

constexpr const char* kSencWorkspaceFactoryCID = "SencGdbWorkspaceFactoryCID";

// A new factory (what SDKCreateComponentInstance makes for the id above).
SDKResult CreateSencWorkspaceFactory(ISDKComponent** out);

// Opens the database in `folder` directly (the factory's Open in one call).
SDKResult OpenSencWorkspace(const std::string& folder, SDKRefPtr<IWorkspace>& out);

// Attribute value text -> typed value, as the workspace hands it out
// (kinds 14, 3, 16, 8, 11, 13; dates CCYYMMDD with "--" for missing parts).
SDKResult StoredValueToAny(uint16_t kind, const std::string& text, SDKAny* out, uint64_t* mask);

}  // namespace sdk::gdb
