// Writes chart media: a folder with a copy of a database's store, its
// signed list (medium.txt, medium.sig; see platform/zeza/IGeoDatabaseAdmin.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/util/Result.h"

namespace kovren::zeza {

// Copies the store of `storeFolder` (chart.db, as one self-contained file)
// into `mediumFolder` (made when missing, which must hold no medium yet),
// writes medium.txt with `name` and `edition` and signs it with the PEM
// private key file (RSA, EC or Ed25519).
util::Result<void> WriteChartMedium(const std::string& storeFolder, const std::string& name,
                                    int32_t edition, const std::string& privateKeyFile,
                                    const std::string& mediumFolder);

// Signs bytes with a PEM private key file (SHA-256, or Ed25519's own hash).
util::Result<std::string> SignWithKeyFile(const std::string& privateKeyFile,
                                          std::string_view bytes);

}  // namespace kovren::zeza
