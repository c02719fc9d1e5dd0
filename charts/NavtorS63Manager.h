// The NAVTOR SENC database manager: what the chart loader asks of the
// NAVTOR SDK about sources and installed SENC databases. A SENC database
// is a folder "<geodatabase root>/<name>" holding root.cat (the SDK's
// builder writes it); the folder is the registration, so removing the
// folder unregisters the database.
//
// A NavStick is an S-63 exchange set with INFO/NAVTOR/OpArea.GML and
// INFO/NAVTOR/InternalDB/ENCSync.db3 (or NavSync.db3); one that carries a
// compiled SENC database has it in its SENC folder.
//
// Names that come from media (a stick's root.cat) are used only when they
// are one plain folder name; a removal resolves the folder inside the
// root and refuses names with separators, "." and "..", and links.
//
// Threads: main thread (the monitor's runs make their own).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kovren {

class NavtorS63Manager {
 public:
  // Builds the SDK's SENC builder with the S-63 certificate folder
  // (S63SYS/CERT, whose station opens encrypted S-63 cells); ready when it
  // was made and the SDK configuration names a geodatabase root.
  explicit NavtorS63Manager(std::string certificateFolder = {});
  ~NavtorS63Manager();
  bool Ready() const { return ready_; }

  // A database of that name is installed ("AIO" is the overlay's).
  bool HasDatabase(const std::string& name) const;
  bool ListDatabases(std::vector<std::string>& names) const;
  // The database an ENC exchange set in the folder goes into ("S63-" and
  // the producer code of its cells).
  bool DatabaseNameOf(const std::string& folder, std::string& name) const;
  bool IsSencDatabase(const std::string& folder) const;
  // Compile dates as date-times (days); 0 when not known or not installed.
  bool ReadSencDatabase(const std::string& folder, std::string& name, std::string& readme, bool& installed,
                        double& compiled, double& installedCompiled) const;
  bool IsSencNavStick(const std::string& folder) const;
  bool ReadSencNavStick(const std::string& folder, std::string& name, std::string& source, std::string& opArea,
                        std::string& readme, bool& senc, bool& installed, double& stickCompiled,
                        double& installedCompiled) const;
  // Deletes the installed database's folder with its contents; false when
  // not ready, the name is refused, no such database is installed or the
  // deletion fails.
  bool RemoveDatabase(const std::string& name);
  bool RemoveDatabaseOfFolder(const std::string& source);
  // The folder of an installed or future database; empty for a refused
  // name or without a root.
  std::string DatabaseFolder(const std::string& name) const;

  // "2026-12-17T22:00:00Z" as a date-time in days; 0 when it does not read.
  static double CompileDate(const std::string& iso);
  const std::string& CertificateFolder() const { return certificates_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool ready_ = false;
  std::string certificates_;
};

// The one instance after the chart loader's initialisation; null before.
extern std::unique_ptr<NavtorS63Manager> NavtorS63ManagerInstance;

}  // namespace kovren
