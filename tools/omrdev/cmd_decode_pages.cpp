// omrdev decode-pages: decodes every page image of a folder as grey with OpenCV on
// the calling thread and nothing else: the floor a folder's reading is measured
// against (time the command as a whole).
#include "command.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {

constexpr const char* kDecodePagesUsage = "DIR";

int decodePages(const omrdev::Args& args) {
  if (args.size() != 1) {
    std::cerr << "usage: omrdev decode-pages " << kDecodePagesUsage << "\n";
    return 2;
  }
  cv::setNumThreads(0);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(args[0])) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  long long pixels = 0;
  int decoded = 0;
  for (const auto& f : files) {
    const cv::Mat page = cv::imread(f.string(), cv::IMREAD_GRAYSCALE);
    if (page.empty()) continue;
    pixels += page.total();
    ++decoded;
  }
  std::cout << decoded << " of " << files.size() << " pages decoded, " << pixels / 1'000'000
            << " megapixels\n";
  return 0;
}

const omrdev::Registration decodePagesCommand("decode-pages", kDecodePagesUsage, decodePages);

} // namespace
