// The asset pack as a list of named files, each made by its own job; jobs run in parallel.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

class Canvas;

/// Collects every file of the pack under its exact name (relative to the asset dir) with the job
/// that writes it. A name may be registered only once.
class Pack {
 public:
  using Job = std::function<void(const std::filesystem::path& file)>;

  void add(const std::string& name, Job job);
  /// A job that draws one picture and saves it as PNG (or JPEG for a ".jpg" name).
  void addPicture(const std::string& name, int width, int height, std::function<void(Canvas&)> draw);
  bool has(const std::string& name) const;

  /// Runs every job on `threads` workers; returns the names written, in registration order.
  std::vector<std::string> run(const std::filesystem::path& outDir, unsigned threads) const;

 private:
  struct Entry {
    std::string name;
    Job job;
  };
  std::vector<Entry> entries_;
};

/// One frame of a sprite sheet: its name and rectangle in sheet pixels (origin top-left).
struct SheetFrame {
  std::string name;
  int x, y, w, h;
};

/// The property-list XML of a sheet whose frames are all unrotated and untrimmed.
std::string sheetPlist(const std::vector<SheetFrame>& frames, const std::string& texture, int width, int height);

/// Lays `count` frames of one size out in a grid with `gap` pixels between them; returns the frames
/// and the sheet size.
std::vector<SheetFrame> gridLayout(const std::vector<std::string>& names, int frameW, int frameH, int gap,
                                   int& sheetW, int& sheetH);

void addScenery(Pack& pack);
void addVehicles(Pack& pack);
void addObstacles(Pack& pack);
void addInterface(Pack& pack);
/// The grown-ups' gate, the parents' corner and the main menu's grown-ups' button.
void addParentsPictures(Pack& pack);
/// The helping hand's sparkle and puff of stars, and the hint's hand.
void addHelpingHand(Pack& pack);

}  // namespace assetgen
