// A tiny generator for the OFX layer's tests: fills its output with a colour parameter, times an opacity,
// and paints the top `topRows` rows of the frame opaque white so that row order can be checked.
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "ofxsImageEffect.h"

namespace {

// Identifier the factory below registers; it differs from the main plug-in's, so a host scanning
// both finds each identifier once.
const char* const kPluginId = "org.orbiterra.test.colourfill";

// Converts a 0..1 channel value to the pixel type; only the three specializations below are
// defined, matching the three depths render accepts.
template <class T>
T toChannel(double v);
template <>
unsigned char toChannel<unsigned char>(double v) {
  // Clamped before scaling so out-of-range colours saturate: 0.5 gives 127.5, which lround makes
  // 128.
  return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}
template <>
unsigned short toChannel<unsigned short>(double v) {
  // Same scheme at 16 bits: 0.5 gives 32767.5, rounded to 32768.
  return static_cast<unsigned short>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0));
}
template <>
float toChannel<float>(double v) {
  // Float output is neither clamped nor scaled, so values above 1 or below 0 reach the image as
  // they are.
  return static_cast<float>(v);
}

class ColourFill : public OFX::ImageEffect {
 public:
  // Clip and parameter pointers are fetched once here and read at each render's time; Output,
  // colour and opacity are expected to exist, while topRows may be absent.
  explicit ColourFill(OfxImageEffectHandle handle) : ImageEffect(handle) {
    output_ = fetchClip("Output");
    colour_ = fetchRGBAParam("colour");
    opacity_ = fetchDoubleParam("opacity");
    try {
      topRows_ = fetchIntParam("topRows");
    } catch (...) {
      topRows_ = nullptr;  // optional: without it no row is painted white
    }
  }

  void render(const OFX::RenderArguments& args) override {
    // The unique_ptr releases the fetched image when render returns or throws.
    std::unique_ptr<OFX::Image> image(output_->fetchImage(args.time));
    if (!image) throw std::runtime_error("no output image");
    double r = 0, g = 0, b = 0, a = 0;
    colour_->getValueAtTime(args.time, r, g, b, a);
    const double k = opacity_->getValueAtTime(args.time);
    const int top = topRows_ ? topRows_->getValueAtTime(args.time) : 0;
    // Premultiplied by alpha and opacity, as declared in getClipPreferences: the default colour 1,
    // 0.5, 0.25, 1 at opacity 0.5 gives 0.5, 0.25, 0.125, 0.5.
    const double fill[4] = {r * a * k, g * a * k, b * a * k, a * k};
    const double white[4] = {1, 1, 1, 1};
    const OfxRectI bounds = image->getBounds();
    const OfxRectI& w = args.renderWindow;
    // Only the intersection of the render window and the image bounds is written, so a tile
    // touches just its own rows and columns.
    for (int y = std::max(w.y1, bounds.y1); y < std::min(w.y2, bounds.y2); ++y) {
      // White rows are counted from the image bounds, not the render window: with bounds.y2 of 100
      // and top 3, rows 97 to 99 are white.
      const double* colour = y >= bounds.y2 - top ? white : fill;
      for (int x = std::max(w.x1, bounds.x1); x < std::min(w.x2, bounds.x2); ++x) {
        // Depth is checked per pixel; any depth other than the three described makes render throw.
        switch (image->getPixelDepth()) {
          case OFX::eBitDepthUByte:
            put<unsigned char>(*image, x, y, colour);
            break;
          case OFX::eBitDepthUShort:
            put<unsigned short>(*image, x, y, colour);
            break;
          case OFX::eBitDepthFloat:
            put<float>(*image, x, y, colour);
            break;
          default:
            throw std::runtime_error("unsupported depth");
        }
      }
    }
  }

  void getClipPreferences(OFX::ClipPreferencesSetter& setter) override {
    setter.setOutputPremultiplication(OFX::eImagePreMultiplied);
  }

  // The reset button writes two parameters inside one edit block and tells the user.
  void changedParam(const OFX::InstanceChangedArgs&, const std::string& name) override {
    // Changes to any other parameter return at once.
    if (name != "reset") return;
    // Both writes sit in one edit block so the host can treat them as a single change; topRows is
    // reset only when it was fetched.
    beginEditBlock("Zuruecksetzen");
    opacity_->setValue(1.0);
    if (topRows_) topRows_->setValue(0);
    endEditBlock();
    sendMessage(OFX::Message::eMessageMessage, "colourfill.reset", "100% zurueckgesetzt");
  }

 private:
  template <class T>
  static void put(OFX::Image& image, int x, int y, const double* colour) {
    // A null address from the image is skipped without writing.
    auto* pixel = static_cast<T*>(image.getPixelAddress(x, y));
    if (!pixel) return;
    // Alpha-only images get one channel, the premultiplied alpha colour[3]; otherwise four
    // channels are written in R, G, B, A order.
    if (image.getPixelComponents() == OFX::ePixelComponentAlpha) {
      pixel[0] = toChannel<T>(colour[3]);
      return;
    }
    for (int c = 0; c < 4; ++c) pixel[c] = toChannel<T>(colour[c]);
  }

  OFX::Clip* output_ = nullptr;
  OFX::RGBAParam* colour_ = nullptr;
  OFX::DoubleParam* opacity_ = nullptr;
  OFX::IntParam* topRows_ = nullptr;
};

class ColourFillFactory : public OFX::PluginFactoryHelper<ColourFillFactory> {
 public:
  ColourFillFactory() : PluginFactoryHelper(kPluginId, 1, 2) {}

  void describe(OFX::ImageEffectDescriptor& desc) override {
    desc.setLabels("Colour Fill", "Fill", "Colour Fill (test)");
    desc.setPluginGrouping("Orbiterra Tests");
    // The description tells what the support layer read of the host, so tests can check it.
    std::string host = "none";
    // With no host description the text says none; otherwise host name, origin, API version, tile
    // support and page limit are joined into one string.
    if (const OFX::ImageEffectHostDescription* d = OFX::getImageEffectHostDescription())
      host = d->hostName + ", origin " + std::to_string(d->nativeOrigin) + ", API " +
             std::to_string(d->APIVersionMajor) + "." + std::to_string(d->APIVersionMinor) + ", tiles " +
             std::to_string(d->supportsTiles) + ", max pages " + std::to_string(d->maxPages);
    desc.setPluginDescription("Fills the frame with one colour. Host: " + host);
    // Only the generator context, and the same three depths that render's switch handles.
    desc.addSupportedContext(OFX::eContextGenerator);
    desc.addSupportedBitDepth(OFX::eBitDepthUByte);
    desc.addSupportedBitDepth(OFX::eBitDepthUShort);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    // Many instances are allowed, the host does not thread frames, and render is declared fully
    // safe.
    desc.setSingleInstance(false);
    desc.setHostFrameThreading(false);
    desc.setSupportsMultiResolution(true);
    desc.setSupportsTiles(true);
    desc.setRenderThreadSafety(OFX::eRenderFullySafe);
  }

  void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) override {
    // Source is optional and render never fetches it; only Output is written, with tiles enabled
    // to match render's window handling.
    OFX::ClipDescriptor* source = desc.defineClip("Source");
    source->addSupportedComponent(OFX::ePixelComponentRGBA);
    source->addSupportedComponent(OFX::ePixelComponentAlpha);
    source->setOptional(true);
    OFX::ClipDescriptor* output = desc.defineClip("Output");
    output->addSupportedComponent(OFX::ePixelComponentRGBA);
    output->addSupportedComponent(OFX::ePixelComponentAlpha);
    output->setSupportsTiles(true);

    // Every parameter is added to the one page in definition order; the first three controls are
    // also parented to the look group.
    OFX::PageParamDescriptor* page = desc.definePageParam("Main");
    OFX::GroupParamDescriptor* look = desc.defineGroupParam("look");
    look->setLabel("Look");
    look->setOpen(true);
    page->addChild(*look);

    OFX::RGBAParamDescriptor* colour = desc.defineRGBAParam("colour");
    colour->setLabel("Colour");
    colour->setHint("Fill colour");
    colour->setDefault(1.0, 0.5, 0.25, 1.0);
    colour->setAnimates(true);
    colour->setParent(*look);
    page->addChild(*colour);

    OFX::DoubleParamDescriptor* opacity = desc.defineDoubleParam("opacity");
    opacity->setLabel("Opacity");
    // Hard range 0 to 1, so the premultiplied fill stays within 0..1 whenever the colour does.
    opacity->setRange(0.0, 1.0);
    opacity->setDisplayRange(0.0, 1.0);
    opacity->setIncrement(0.01);
    opacity->setDefault(1.0);
    opacity->setParent(*look);
    page->addChild(*opacity);

    OFX::IntParamDescriptor* topRows = desc.defineIntParam("topRows");
    topRows->setLabel("White rows at the top");
    // The hard limit is 10000 rows while the slider shows only 0 to 100.
    topRows->setRange(0, 10000);
    topRows->setDisplayRange(0, 100);
    topRows->setDefault(0);
    topRows->setAnimates(false);
    topRows->setParent(*look);
    page->addChild(*topRows);

    OFX::ChoiceParamDescriptor* mode = desc.defineChoiceParam("mode");
    mode->setLabel("Mode");
    mode->setHint("How to fill");
    mode->appendOption("Flat");
    mode->appendOption("Soft", "blurred edges");
    mode->appendOption("Hard", "crisp edges");
    // Index is zero-based, so the default is the second option.
    mode->setDefault(1);
    mode->setAnimates(false);
    page->addChild(*mode);

    OFX::ChoiceParamDescriptor* edge = desc.defineChoiceParam("edge");
    edge->setLabel("Edge");
    edge->setHint("Edge");
    edge->appendOption("Sharp", "no blur");
    edge->appendOption("Soft", "some blur");
    page->addChild(*edge);

    OFX::ChoiceParamDescriptor* shape = desc.defineChoiceParam("shape");
    shape->setLabel("Shape");
    shape->appendOption("Circle");
    shape->appendOption("Square", "four corners");
    page->addChild(*shape);

    OFX::StringParamDescriptor* note = desc.defineStringParam("note");
    note->setLabel("Note");
    note->setStringType(OFX::eStringTypeMultiLine);
    note->setDefault("hello");
    note->setIsPersistant(false);
    note->setCanUndo(false);
    page->addChild(*note);

    OFX::BooleanParamDescriptor* hidden = desc.defineBooleanParam("hidden");
    hidden->setDefault(true);
    hidden->setIsSecret(true);
    page->addChild(*hidden);

    OFX::PushButtonParamDescriptor* reset = desc.definePushButtonParam("reset");
    reset->setLabel("Reset");
    // Pressing it reaches changedParam with the name reset.
    reset->setHint("Opacity back to 100%");
    page->addChild(*reset);
  }

  OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
    // A fresh effect for each instance the host creates, in any context.
    return new ColourFill(handle);
  }
};

}  // namespace

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
  // A function-local static, so the factory outlives every call and the address stored in the
  // array stays valid.
  static ColourFillFactory factory;
  ids.push_back(&factory);
}
