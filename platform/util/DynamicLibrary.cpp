#include "platform/util/DynamicLibrary.h"

#include <dlfcn.h>

#include <cctype>
#include <cstdlib>

#include "platform/util/Paths.h"

namespace kovren::util {

DynamicLibrary::~DynamicLibrary() {
  if (handle_) ::dlclose(handle_);
}

std::vector<std::string> DynamicLibrary::Candidates(std::string_view nameView, std::string_view alsoIn) {
  std::string name = ToPosixSeparators(nameView);
  std::vector<std::string> out;
  if (name.find('/') != std::string::npos) {
    out.push_back(name);
    return out;
  }
  std::string base = name;
  auto dot = base.rfind('.');
  std::string ext = dot == std::string::npos ? "" : base.substr(dot);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".dll") base = base.substr(0, dot);
  std::vector<std::string> files;
  if (ext == ".so") {
    files.push_back(name);
  } else {
    files.push_back("lib" + base + ".so");
    files.push_back(base + ".so");
  }
  std::vector<std::string> folders{ProgramFolder()};
  if (!alsoIn.empty() && alsoIn != folders.front()) folders.emplace_back(alsoIn);
  if (const char* extra = std::getenv("KOVREN_LIBRARY_PATH"); extra && *extra) folders.push_back(extra);
  for (const auto& f : folders)
    for (const auto& file : files) out.push_back(f + "/" + file);
  for (const auto& file : files) out.push_back(file);  // system search path
  return out;
}

std::unique_ptr<DynamicLibrary> DynamicLibrary::Load(std::string_view name, std::string* error,
                                                     std::string_view alsoIn) {
  std::string lastError = "no candidate file";
  for (const auto& candidate : Candidates(name, alsoIn)) {
    void* h = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h) return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(h, candidate));
    if (const char* e = ::dlerror()) lastError = e;
  }
  if (error) *error = "cannot load " + std::string(name) + ": " + lastError;
  return nullptr;
}

void* DynamicLibrary::Symbol(const char* name) const {
  if (!handle_ || !name) return nullptr;
  return ::dlsym(handle_, name);
}

}  // namespace kovren::util
