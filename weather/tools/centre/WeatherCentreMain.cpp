// WeatherCentre --reply REQUEST_FILE --catalogue CATALOGUE --out FOLDER
//               [--kernel-version N] [--steps N] [--grid-step DEGREES]
// answers a request file of the weather download (request files by hand)
// with the reply files "reply-1.dcr" ... in FOLDER, to be imported one by
// one on the weather panel. Exit code 0, or 1 with the reason on stderr.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/util/FileIo.h"
#include "weather/tools/centre/WeatherCentre.h"
#include "xmlbinding/TextFiles.h"

using namespace kovren;

int main(int argc, char** argv) {
  std::string request, catalogueFile, out;
  weathercentre::ReplyOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--reply") request = value;
    else if (key == "--catalogue") catalogueFile = value;
    else if (key == "--out") out = value;
    else if (key == "--kernel-version") options.kernelVersion = std::atoi(value.c_str());
    else if (key == "--steps") options.steps = std::atoi(value.c_str());
    else if (key == "--grid-step") options.gridStep = std::atof(value.c_str());
    else return std::fprintf(stderr, "WeatherCentre: unknown option %s\n", key.c_str()), 1;
  }
  if (request.empty() || catalogueFile.empty() || out.empty())
    return std::fprintf(stderr, "usage: WeatherCentre --reply REQUEST --catalogue CATALOGUE --out FOLDER\n"), 1;
  std::string requestText, catalogueText, error;
  if (!LoadTextFileAnyEncoding(request, requestText))
    return std::fprintf(stderr, "WeatherCentre: cannot read %s\n", request.c_str()), 1;
  if (!util::ReadFileString(catalogueFile, catalogueText).ok())
    return std::fprintf(stderr, "WeatherCentre: cannot read %s\n", catalogueFile.c_str()), 1;
  weathercentre::Catalogue catalogue;
  if (!weathercentre::ParseCatalogue(catalogueText, catalogue, error))
    return std::fprintf(stderr, "WeatherCentre: %s: %s\n", catalogueFile.c_str(), error.c_str()), 1;
  std::vector<zeza::DataCentreReply> replies;
  if (!weathercentre::AnswerRequest(catalogue, requestText, options, replies, error))
    return std::fprintf(stderr, "WeatherCentre: %s: %s\n", request.c_str(), error.c_str()), 1;
  for (size_t i = 0; i < replies.size(); ++i) {
    const std::string path = out + "/reply-" + std::to_string(i + 1) + ".dcr";
    const util::FileResult r = util::WriteFileAtomic(path, zeza::EncodeReplyFile(replies[i]));
    if (!r.ok()) return std::fprintf(stderr, "WeatherCentre: %s\n", r.message.c_str()), 1;
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
