// Writing a rendered frame as orbiterra-render does, step by step: the render itself, the rows
// turned into filtered PNG bytes, their compression (with its checksum), and the whole PNG file
// with the minor page faults it takes after the first.
// Frames (argument): 0-2 every parameter at its default, 1920 x 1080, in 8-bit, 16-bit and float;
// 3 the middle of the demo flight (scripts/demo-run), 1280 x 720, 8-bit. The log goes into a
// temporary HOME.

#include <benchmark/benchmark.h>
#include <ofxhost/Host.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../MinorFaults.h"
#include "../PluginBenchMain.h"
#include "ParamText.h"
#include "PngWriter.h"
#include "RunDeflater.h"
#include "StraightRows.h"

namespace {

struct Setting {
  const char* param;
  const char* value;
  double keyFrame;  // negative for a plain value
};

// The demo's command line.
const std::vector<Setting> kDemo = {
    {"preset", "2", -1},         {"flyActive", "1", -1},       {"flyFrom", "Hamburg", -1},
    {"flyTo", "Rom", -1},        {"flyPullOut", "0.6", -1},    {"showLabels", "1", -1},
    {"placesShow", "1", -1},     {"dayNight", "1", -1},        {"dnDate", "2026-06-21", -1},
    {"dnHour", "18", 0},         {"dnHour", "21.5", 47},       {"routeShow", "1", -1},
    {"routeStations", "Hamburg, München, Rom", -1},            {"flyProgress", "0", 0},
    {"flyProgress", "1", 47},    {"routeProgress", "0", 0},    {"routeProgress", "1", 47},
};

struct FrameCase {
  int width, height;
  ofxhost::Depth depth;
  bool demo;
  double time;
};

constexpr FrameCase kFrames[] = {
    {1920, 1080, ofxhost::Depth::Byte, false, 0},
    {1920, 1080, ofxhost::Depth::Short, false, 0},
    {1920, 1080, ofxhost::Depth::Float, false, 0},
    {1280, 720, ofxhost::Depth::Byte, true, 24},
};

std::unique_ptr<ofxhost::Bundle> gBundle;  // closed by main before the plug-in's statics go

struct Frame {
  std::unique_ptr<ofxhost::Instance> instance;
  std::unique_ptr<ofxhost::Image> image;
  double time = 0;
};

bool apply(ofxhost::Plugin& plugin, ofxhost::Instance& instance, const Setting& s) {
  const std::optional<ofxhost::PropertyView> param = plugin.param(s.param);
  render::ParsedValue value;
  std::string error;
  if (!param || !render::parseParamValue(*param, s.value, &value, &error)) return false;
  OfxStatus status = kOfxStatOK;
  if (s.keyFrame >= 0)
    status = value.isString ? instance.setStringKey(s.param, s.keyFrame, value.text)
                            : instance.setKey(s.param, s.keyFrame, value.numbers);
  else
    status = value.isString ? instance.setString(s.param, value.text) : instance.setValue(s.param, value.numbers);
  return status == kOfxStatOK || status == kOfxStatReplyDefault;
}

// The frame rendered once, or no instance after telling the benchmark why.
Frame frameFor(benchmark::State& state) {
  Frame f;
  std::string error;
  if (!gBundle) gBundle = ofxhost::Bundle::open(std::getenv("ORBITERRA_BUNDLE") ? std::getenv("ORBITERRA_BUNDLE") : ORBITERRA_BUNDLE, &error);
  if (!gBundle || gBundle->pluginCount() == 0) {
    state.SkipWithError(("bundle: " + error).c_str());
    return f;
  }
  const FrameCase& c = kFrames[state.range(0)];
  ofxhost::Plugin plugin = gBundle->plugin(0);
  if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK) {
    state.SkipWithError("the plug-in does not load");
    return f;
  }
  ofxhost::InstanceOptions options;
  options.projectWidth = c.width;
  options.projectHeight = c.height;
  options.frameRate = 24;
  options.duration = 48;
  options.depth = c.depth;
  f.instance = plugin.createInstance(options);
  f.image = std::make_unique<ofxhost::Image>(c.width, c.height, c.depth);
  f.time = c.time;
  bool ready = f.instance != nullptr;
  for (const Setting& s : c.demo ? kDemo : std::vector<Setting>{})
    if (ready && !apply(plugin, *f.instance, s)) ready = false;
  if (ready) {
    f.instance->clipPreferences(nullptr);
    ready = f.instance->render(f.time, *f.image) == kOfxStatOK && f.image->sample(c.width / 2, c.height / 2, 3) != 0.0;
  }
  if (!ready) {
    state.SkipWithError("the frame did not render");
    f.instance.reset();
  }
  return f;
}

// Writes the pieces of filtered rows one after the other.
class RowBuffer : public render::FilteredRowSink {
 public:
  explicit RowBuffer(std::vector<unsigned char>* rows) : rows_(rows) {}
  void zeros(std::size_t count) override { rows_->insert(rows_->end(), count, 0); }
  void bytes(const unsigned char* data, std::size_t count) override { rows_->insert(rows_->end(), data, data + count); }

 private:
  std::vector<unsigned char>* rows_;
};

// Filtered rows of the whole frame, each with its filter byte in front, as the compressor gets them.
void filterFrame(const ofxhost::Image& image, std::vector<unsigned char>* rows) {
  const std::size_t rowBytes = render::pngRowBytes(image);
  rows->clear();
  std::vector<unsigned char> straight(rowBytes, 0), scratch(rowBytes);
  RowBuffer buffer(rows);
  for (int y = 0; y < image.height(); ++y) {
    rows->push_back(2);
    render::filteredRow(image, y, straight.data(), scratch.data(), buffer);
  }
}

void render(benchmark::State& state) {
  Frame f = frameFor(state);
  if (!f.instance) return;
  for (auto _ : state)
    if (f.instance->render(f.time, *f.image) != kOfxStatOK) return state.SkipWithError("render failed");
}

void filterRows(benchmark::State& state) {
  Frame f = frameFor(state);
  if (!f.instance) return;
  std::vector<unsigned char> rows;
  for (auto _ : state) {
    filterFrame(*f.image, &rows);
    benchmark::DoNotOptimize(rows.data());
  }
}

void compressRows(benchmark::State& state) {
  Frame f = frameFor(state);
  if (!f.instance) return;
  std::vector<unsigned char> rows;
  filterFrame(*f.image, &rows);
  const std::size_t rowBytes = render::pngRowBytes(*f.image) + 1;
  std::size_t size = 0;
  for (auto _ : state) {
    render::RunDeflater deflater(rowBytes / static_cast<std::size_t>(f.image->width()));
    for (std::size_t at = 0; at < rows.size(); at += rowBytes) {
      std::copy(rows.begin() + at, rows.begin() + at + rowBytes, deflater.room(rowBytes));
      deflater.take();
    }
    deflater.finish();
    size = deflater.outputSize();
  }
  state.counters["bytes"] = static_cast<double>(size);
}

void pngWrite(benchmark::State& state) {
  Frame f = frameFor(state);
  if (!f.instance) return;
  const std::string path = (std::filesystem::temp_directory_path() / "orbiterra-png-write-bench.png").string();
  std::string error;
  // One writer for every frame, as the tool keeps one for a sequence.
  render::PngWriter writer;
  if (!writer.write(path, *f.image, &error)) return state.SkipWithError(error.c_str());
  const long faultsBefore = minorFaults();
  for (auto _ : state) {
    // A new file each time, as the tool writes them: overwriting one makes the file system
    // flush it on close, which would time the disk.
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
    if (!writer.write(path, *f.image, &error)) return state.SkipWithError(error.c_str());
  }
  state.counters["faults"] =
      benchmark::Counter(static_cast<double>(minorFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}

BENCHMARK(render)->ArgName("frame")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(filterRows)->ArgName("frame")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(compressRows)->ArgName("frame")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(pngWrite)->ArgName("frame")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  runWithTemporaryHome(argc, argv);
  gBundle.reset();
  return 0;
}
