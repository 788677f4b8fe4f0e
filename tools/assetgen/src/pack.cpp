/*
 * Collects named jobs and later runs them on a group of threads, each job writing one file below
 * the output directory. Pictures are wrapped into such jobs, with the format chosen by the file
 * name. Workers take entries through a shared atomic counter and append failures under a lock, and
 * the caller sees those as one exception after all threads have joined. Registration must be
 * finished before the run, since the list is read there without a lock. Two helpers place sprite
 * frames in a grid and write their property list.
 */
#include "pack.hpp"

#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "canvas.hpp"

namespace assetgen {

void Pack::add(const std::string& name, Job job) {
  if (has(name)) throw std::logic_error("asset registered twice: " + name);
  entries_.push_back({name, std::move(job)});
}

void Pack::addPicture(const std::string& name, int width, int height, std::function<void(Canvas&)> draw) {
  const bool jpeg = name.ends_with(".jpg");
  // The canvas is created inside the job, so parallel pictures do not share one and its memory is
  // needed only while the job runs.
  add(name, [width, height, draw = std::move(draw), jpeg](const std::filesystem::path& file) {
    Canvas canvas(width, height);
    draw(canvas);
    if (jpeg)
      canvas.saveJpeg(file, 90);
    else
      canvas.savePng(file);
  });
}

bool Pack::has(const std::string& name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return true;
  return false;
}

std::vector<std::string> Pack::run(const std::filesystem::path& outDir, unsigned threads) const {
  std::atomic<size_t> next{0};
  std::mutex failMutex;
  std::string failure;
  auto worker = [&] {
    // Each fetch of the counter yields a different index, so no entry runs twice. A worker stops
    // at the first index past the end.
    for (size_t i = next++; i < entries_.size(); i = next++) {
      const Entry& e = entries_[i];
      try {
        const std::filesystem::path file = outDir / e.name;
        std::filesystem::create_directories(file.parent_path());
        e.job(file);
      } catch (const std::exception& ex) {
        std::lock_guard lock(failMutex);
        failure += e.name + ": " + ex.what() + "\n";
      }
    }
  };
  std::vector<std::thread> pool;
  // A request for zero threads still starts one worker.
  for (unsigned t = 0; t < std::max(1u, threads); ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
  // One failed job does not stop the others, so files may already be written when this throws.
  if (!failure.empty()) throw std::runtime_error(failure);

  std::vector<std::string> names;
  for (const Entry& e : entries_) names.push_back(e.name);
  return names;
}

std::string sheetPlist(const std::vector<SheetFrame>& frames, const std::string& texture, int width, int height) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      << "<plist version=\"1.0\"><dict>\n"
      << "  <key>frames</key><dict>\n";
  for (const SheetFrame& f : frames) {
    out << "    <key>" << f.name << "</key><dict>\n"
        << "      <key>frame</key><string>{{" << f.x << ',' << f.y << "},{" << f.w << ',' << f.h << "}}</string>\n"
        << "      <key>offset</key><string>{0,0}</string>\n"
        << "      <key>rotated</key><false/>\n"
        << "      <key>sourceSize</key><string>{" << f.w << ',' << f.h << "}</string>\n"
        << "    </dict>\n";
  }
  out << "  </dict>\n"
      << "  <key>metadata</key><dict>\n"
      << "    <key>format</key><integer>2</integer>\n"
      << "    <key>textureFileName</key><string>" << texture << "</string>\n"
      << "    <key>size</key><string>{" << width << ',' << height << "}</string>\n"
      << "  </dict>\n"
      << "</dict></plist>\n";
  return out.str();
}

std::vector<SheetFrame> gridLayout(const std::vector<std::string>& names, int frameW, int frameH, int gap,
                                   int& sheetW, int& sheetH) {
  const int count = static_cast<int>(names.size());
  // Five names give three columns and two rows. With frames 100 wide and a gap of 2 the sheet is 2
  // + 3 * 102 = 308 wide, the gap also running round the border.
  const int columns = count <= 4 ? 2 : 3;
  const int rows = (count + columns - 1) / columns;
  std::vector<SheetFrame> frames;
  for (int i = 0; i < count; ++i) {
    const int c = i % columns, r = i / columns;
    frames.push_back({names[i], gap + c * (frameW + gap), gap + r * (frameH + gap), frameW, frameH});
  }
  sheetW = gap + columns * (frameW + gap);
  sheetH = gap + rows * (frameH + gap);
  return frames;
}

}  // namespace assetgen
