// orbiterra-render: lists, describes or renders an OFX plug-in bundle through the in-process host.
// Exit status: 0 success, 1 a render or write that failed, 2 a bad command line or a bundle that does not load.
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>

#include "Arguments.h"
#include "Describe.h"
#include "ParamText.h"
#include "PngWriter.h"
#include "ofxImageEffect.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kRenderError = 1;

int fail(int status, const std::string& message) {
  std::cerr << "orbiterra-render: " << message << "\n";
  return status;
}

// Each frame of a sequence frees memory and takes the same sizes again, partly inside the drawing
// library where no buffer can be kept. Freed memory stays with the process, up to these sizes,
// instead of going back to the system after a frame and being faulted in anew by the next one.
void keepFreedMemory() {
  constexpr int kMapAbove = 32 << 20;  // larger blocks get pages of their own
  constexpr int kKeepUpTo = 256 << 20;
  mallopt(M_MMAP_THRESHOLD, kMapAbove);
  mallopt(M_TRIM_THRESHOLD, kKeepUpTo);
}

std::string statusText(OfxStatus status) { return "Status " + std::to_string(status); }

void printMessages(const std::vector<ofxhost::MessageRecord>& messages) {
  for (const auto& m : messages) std::cerr << "orbiterra-render: [" << m.type << "] " << m.text << "\n";
}

// Loads and describes one plug-in, reporting why it cannot be used.
bool prepare(ofxhost::Plugin& plugin, std::string* error) {
  if (OfxStatus s = plugin.load(); s != kOfxStatOK && s != kOfxStatReplyDefault) {
    *error = "Plug-in " + plugin.identifier() + " laesst sich nicht laden (" + statusText(s) + ")";
    return false;
  }
  if (OfxStatus s = plugin.describe(); s != kOfxStatOK && s != kOfxStatReplyDefault) {
    *error = "Plug-in " + plugin.identifier() + " laesst sich nicht im Generator-Kontext beschreiben (" +
             statusText(s) + ")";
    return false;
  }
  return true;
}

int list(ofxhost::Bundle& bundle) {
  for (std::size_t i = 0; i < bundle.pluginCount(); ++i) {
    ofxhost::Plugin plugin = bundle.plugin(i);
    std::string error;
    const std::string label = prepare(plugin, &error) ? plugin.effectDescriptor().getString(kOfxPropLabel) : "";
    std::cout << plugin.identifier() << "\t" << plugin.versionMajor() << "." << plugin.versionMinor() << "\t"
              << label << "\n";
  }
  return 0;
}

int renderFrames(ofxhost::Plugin& plugin, const render::Arguments& args) {
  ofxhost::InstanceOptions options;
  options.projectWidth = args.width;
  options.projectHeight = args.height;
  options.frameRate = args.fps;
  options.duration = static_cast<double>(args.lastFrame - args.firstFrame + 1);
  options.firstFrame = static_cast<double>(args.firstFrame);
  options.depth = args.depth;
  OfxStatus status = kOfxStatFailed;
  auto instance = plugin.createInstance(options, &status);
  if (!instance) return fail(kUsageError, "Instanz konnte nicht angelegt werden (" + statusText(status) + ")");

  for (const render::Assignment& a : args.assignments) {
    const std::optional<ofxhost::PropertyView> param = plugin.param(a.param);
    if (!param) return fail(kUsageError, "Unbekannter Parameter: " + a.param);
    if (a.press) {
      if (param->getString(kOfxParamPropType) != kOfxParamTypePushButton)
        return fail(kUsageError, "Kein Knopf: " + a.param);
      if (OfxStatus s = instance->pressButton(a.param); s != kOfxStatOK && s != kOfxStatReplyDefault)
        return fail(kUsageError, "Knopf " + a.param + " liess sich nicht druecken (" + statusText(s) + ")");
      continue;
    }
    render::ParsedValue value;
    std::string error;
    if (!render::parseParamValue(*param, a.value, &value, &error)) return fail(kUsageError, error);
    OfxStatus s = kOfxStatOK;
    if (a.keyed) {
      s = value.isString ? instance->setStringKey(a.param, a.frame, value.text)
                         : instance->setKey(a.param, a.frame, value.numbers);
    } else {
      s = value.isString ? instance->setString(a.param, value.text) : instance->setValue(a.param, value.numbers);
    }
    if (s != kOfxStatOK && s != kOfxStatReplyDefault)
      return fail(kUsageError, "Parameter " + a.param + " laesst sich nicht setzen (" + statusText(s) + ")");
  }
  std::string firstPath;
  std::string lastPath;
  std::string error;
  render::formatFramePath(args.outPattern, args.firstFrame, &firstPath, &error);
  render::formatFramePath(args.outPattern, args.lastFrame, &lastPath, &error);
  if (args.lastFrame > args.firstFrame && firstPath == lastPath)
    return fail(kUsageError, "Das Dateimuster braucht ein %d fuer mehrere Bilder: " + args.outPattern);
  const std::filesystem::path folder = std::filesystem::path(firstPath).parent_path();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);

  instance->clipPreferences(nullptr);
  instance->beginSequence(static_cast<double>(args.firstFrame), static_cast<double>(args.lastFrame));
  int result = 0;
  // One host image for the whole sequence: the plug-in writes every pixel of each frame.
  ofxhost::Image image(args.width, args.height, args.depth);
  render::PngWriter writer;
  for (int64_t frame = args.firstFrame; frame <= args.lastFrame && result == 0; ++frame) {
    if (OfxStatus s = instance->render(static_cast<double>(frame), image); s != kOfxStatOK) {
      result = fail(kRenderError, "Bild " + std::to_string(frame) + " liess sich nicht rendern (" + statusText(s) + ")");
      break;
    }
    std::string path;
    render::formatFramePath(args.outPattern, frame, &path, &error);
    if (!writer.write(path, image, &error)) result = fail(kRenderError, error);
  }
  instance->endSequence();
  printMessages(instance->messages());
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write should fail with EFBIG and be reported, not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  keepFreedMemory();
  const std::vector<std::string> rawArgs(argv + 1, argv + argc);
  if (rawArgs.empty() || rawArgs[0] == "--help" || rawArgs[0] == "-h") {
    std::cout << render::usage();
    return rawArgs.empty() ? kUsageError : 0;
  }
  render::Arguments args;
  std::string error;
  if (!render::parseArguments(rawArgs, &args, &error)) {
    std::cerr << render::usage();
    return fail(kUsageError, error);
  }
  std::unique_ptr<ofxhost::Bundle> bundle = ofxhost::Bundle::open(args.bundle, &error);
  if (!bundle) return fail(kUsageError, error);
  if (bundle->pluginCount() == 0) return fail(kUsageError, "Das Bundle enthaelt kein Plug-in: " + args.bundle);
  if (args.mode == render::Mode::List) return list(*bundle);

  std::optional<ofxhost::Plugin> plugin = args.plugin.empty() ? bundle->plugin(0) : bundle->find(args.plugin);
  if (!plugin) return fail(kUsageError, "Plug-in nicht im Bundle: " + args.plugin);
  if (!prepare(*plugin, &error)) return fail(kUsageError, error);
  if (args.mode == render::Mode::Describe) {
    nlohmann::json out;
    out["bundle"] = bundle->binaryPath();
    out["plugin"] = render::describeJson(*plugin);
    std::cout << out.dump(2) << "\n";
    return 0;
  }
  try {
    return renderFrames(*plugin, args);
  } catch (const std::bad_alloc&) {
    return fail(kRenderError, "Zu wenig Speicher fuer Bilder von " + std::to_string(args.width) + "x" +
                                  std::to_string(args.height) + " Pixeln");
  }
}
