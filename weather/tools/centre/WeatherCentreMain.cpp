// The weather centre program.
//
// WeatherCentre --reply REQUEST_FILE --catalogue CATALOGUE --out FOLDER
//               [--kernel-version N] [--steps N] [--grid-step DEGREES]
// answers a request file of the weather download (request files by hand)
// with the reply files "reply-1.dat" ... in FOLDER, to be imported one by
// one on the weather panel. Exit code 0, or 1 with the reason on stderr.
//
// WeatherCentre --serve --catalogue CATALOGUE [--port N] [--system-id ID]...
//               [--tls-cert PEM --tls-key PEM [--tls-ca PEM]] [--address-file FILE]
//               [--register PROGRAM_FOLDER]
//               [--kernel-version N] [--steps N] [--grid-step DEGREES]
// runs the data centre's web service on 127.0.0.1 until SIGINT or SIGTERM;
// its address goes to stdout and, when asked, into FILE. --register makes
// it the web-service address of a program folder (the platform setting
// HKLM SOFTWARE\Z-Eza\DataCenter "HttpHost" of the folder's registry,
// and "CAFile" the authority of --tls-ca).
//
// WeatherCentre --proxy [--port N] [--address-file FILE]
// runs a forwarding proxy to 127.0.0.1 that wants the login given in the
// environment variable WEATHERCENTRE_PROXY_LOGIN ("user:password").
//
// WeatherCentre --make-certificates FOLDER
// writes a test authority and a certificate for 127.0.0.1 (ca.pem,
// server.pem, server.key).
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/win/Registry.h"
#include "weather/tools/centre/CentreServer.h"
#include "weather/tools/centre/WeatherCentre.h"
#include "xmlbinding/TextFiles.h"

using namespace kovren;

namespace {

int Fail(const std::string& text) {
  std::fprintf(stderr, "WeatherCentre: %s\n", text.c_str());
  return 1;
}

int Reply(const std::string& request, const weathercentre::Catalogue& catalogue, const std::string& out,
          const weathercentre::ReplyOptions& options) {
  std::string requestText, error;
  if (!LoadTextFileAnyEncoding(request, requestText)) return Fail("cannot read " + request);
  std::vector<zeza::DataCentreReply> replies;
  if (!weathercentre::AnswerRequest(catalogue, requestText, options, replies, error))
    return Fail(request + ": " + error);
  for (size_t i = 0; i < replies.size(); ++i) {
    const std::string path = out + "/reply-" + std::to_string(i + 1) + ".dat";
    const util::FileResult r = util::WriteFileAtomic(path, zeza::EncodeReplyFile(replies[i]));
    if (!r.ok()) return Fail(r.message);
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

struct Registration {
  std::string folder, caFile;
};

// The server's address (and authority) as the program folder's settings.
bool Register(const Registration& r, const std::string& url, std::string& error) {
  if (r.folder.empty()) return true;
  util::SetProgramFolder(r.folder);
  constexpr const char* key = "SOFTWARE\\Z-Eza\\DataCenter";
  if (win::RegWriteString(win::HKEY_LOCAL_MACHINE, key, "HttpHost", url) != 0 ||
      (!r.caFile.empty() && win::RegWriteString(win::HKEY_LOCAL_MACHINE, key, "CAFile", r.caFile) != 0))
    return error = "cannot write the registry of " + r.folder, false;
  return true;
}

int Serve(weathercentre::ServerOptions options, const std::string& addressFile, const Registration& registration) {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // the server's threads inherit the mask
  weathercentre::CentreServer server(std::move(options));
  std::string error;
  if (!server.Start(error)) return Fail(error);
  std::printf("%s\n", server.Url().c_str());
  std::fflush(stdout);
  if (!Register(registration, server.Url(), error)) return Fail(error);
  if (!addressFile.empty()) {
    const util::FileResult r = util::WriteFileAtomic(addressFile, server.Url() + "\n");
    if (!r.ok()) return Fail(r.message);
  }
  int signal = 0;
  sigwait(&stop, &signal);
  server.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string request, catalogueFile, out, addressFile, certFolder;
  bool serve = false, proxy = false;
  Registration registration;
  weathercentre::ServerOptions server;
  weathercentre::ReplyOptions& options = server.reply;
  for (int i = 1; i < argc; ++i) {
    const std::string key = argv[i];
    if (key == "--serve") {
      serve = true;
      continue;
    }
    if (key == "--proxy") {
      proxy = true;
      continue;
    }
    if (i + 1 >= argc) return Fail("option " + key + " needs a value");
    const std::string value = argv[++i];
    if (key == "--reply") request = value;
    else if (key == "--catalogue") catalogueFile = value;
    else if (key == "--out") out = value;
    else if (key == "--kernel-version") options.kernelVersion = std::atoi(value.c_str());
    else if (key == "--steps") options.steps = std::atoi(value.c_str());
    else if (key == "--grid-step") options.gridStep = std::atof(value.c_str());
    else if (key == "--port") server.port = static_cast<uint16_t>(std::atoi(value.c_str()));
    else if (key == "--system-id") server.systemIds.push_back(value);
    else if (key == "--tls-cert") server.certFile = value;
    else if (key == "--tls-key") server.keyFile = value;
    else if (key == "--address-file") addressFile = value;
    else if (key == "--register") registration.folder = value;
    else if (key == "--tls-ca") registration.caFile = value;
    else if (key == "--make-certificates") certFolder = value;
    else return Fail("unknown option " + key);
  }
  std::string error;
  if (!certFolder.empty()) {
    if (!weathercentre::MakeTestCertificates(certFolder, error)) return Fail(error);
    return 0;
  }
  if (proxy) {
    const char* login = std::getenv("WEATHERCENTRE_PROXY_LOGIN");
    const std::string text = login ? login : "";
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return Fail("WEATHERCENTRE_PROXY_LOGIN must hold user:password");
    server.proxy = true;
    server.proxyUser = text.substr(0, colon);
    server.proxyPassword = text.substr(colon + 1);
    return Serve(std::move(server), addressFile, Registration{});
  }
  if (catalogueFile.empty() || (!serve && (request.empty() || out.empty())))
    return Fail("usage: WeatherCentre --reply REQUEST --catalogue CATALOGUE --out FOLDER | --serve --catalogue "
                "CATALOGUE [--port N] | --proxy | --make-certificates FOLDER");
  std::string catalogueText;
  if (!util::ReadFileString(catalogueFile, catalogueText).ok()) return Fail("cannot read " + catalogueFile);
  if (!weathercentre::ParseCatalogue(catalogueText, server.catalogue, error))
    return Fail(catalogueFile + ": " + error);
  if (serve) return Serve(std::move(server), addressFile, registration);
  return Reply(request, server.catalogue, out, options);
}
