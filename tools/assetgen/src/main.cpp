// assetgen: writes the pictures, sprite sheets and font of the asset pack into one folder and lists
// the files it wrote.
//   assetgen --out DIR --list FILE --font TTF --font-licence TEXT
//   assetgen --icons DIR          (the desktop icon at every size, for installing)
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>

#include "icon.hpp"
#include "pack.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  if (args.count("--icons")) {
    try {
      const auto files = assetgen::writeIcons(args["--icons"]);
      std::printf("assetgen: %zu icons\n", files.size());
    } catch (const std::exception& e) {
      std::cerr << "assetgen: " << e.what() << '\n';
      return 1;
    }
    return 0;
  }
  for (const char* need : {"--out", "--list", "--font", "--font-licence"}) {
    if (!args.count(need)) {
      std::cerr << "usage: assetgen --out DIR --list FILE --font TTF --font-licence TEXT\n";
      return 2;
    }
  }
  const auto started = std::chrono::steady_clock::now();
  try {
    assetgen::Pack pack;
    assetgen::addScenery(pack);
    assetgen::addVehicles(pack);
    assetgen::addObstacles(pack);
    assetgen::addInterface(pack);
    assetgen::addParentsPictures(pack);
    assetgen::addHelpingHand(pack);
    // The game opens its font under this exact relative path.
    auto copy = [](fs::path from) {
      return [from](const fs::path& to) { fs::copy_file(from, to, fs::copy_options::overwrite_existing); };
    };
    pack.add("fonts/consolab.ttf", copy(args["--font"]));
    pack.add("fonts/LICENSE-DejaVu.txt", copy(args["--font-licence"]));

    const fs::path out = args["--out"];
    fs::create_directories(out);
    const auto names = pack.run(out, std::max(2u, std::thread::hardware_concurrency()));

    std::ofstream list(args["--list"]);
    for (const auto& name : names) list << name << '\n';
    if (!list) throw std::runtime_error("cannot write " + args["--list"]);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: %zu files in %.2f s\n", names.size(), seconds);
  } catch (const std::exception& e) {
    std::cerr << "assetgen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
