// The chart kernel's manual update interface of an open chart database, for
// the manual chart corrections. Main thread (the map manager's).
#pragma once

#include <string>

#include "platform/com/HResult.h"

namespace kovren::zeza {
class IManualUpdate;
}

namespace kovren::charts {

// The IManualUpdate of the named database (empty: the default one), with one
// reference the caller releases. E_POINTER when the map manager does not
// exist or its databases are detached; E_INVALIDARG for no out pointer;
// E_NOINTERFACE when the map manager has no such database; else the
// database's answer to the interface query.
HRESULT GetManualUpdateInterface(zeza::IManualUpdate** out, const std::string& databaseName);

}  // namespace kovren::charts
