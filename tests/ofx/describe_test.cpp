/*
 * Reads back what the fill plug-in recorded during describe: its plug-in record, effect
 * descriptor, clips, parameters and their properties. setByPlugin tells values the plug-in wrote
 * apart from standard defaults the host filled in, and the tests lean on that split. Instance
 * properties carry the project options given at creation. The last test reads the plug-in's
 * description, where its support layer reports the host properties it found.
 */
#include "Fixture.h"

TEST_F(ColourFillTest, PluginRecordAndEffectDescriptor) {
  EXPECT_EQ(plugin_->identifier(), "org.orbiterra.test.colourfill");
  EXPECT_EQ(plugin_->api(), "OfxImageEffectPluginAPI");
  EXPECT_EQ(plugin_->apiVersion(), 1);
  EXPECT_EQ(plugin_->versionMajor(), 1u);
  EXPECT_EQ(plugin_->versionMinor(), 2u);
  const ofxhost::PropertyView effect = plugin_->effectDescriptor();
  EXPECT_EQ(effect.getString(kOfxPropLabel), "Colour Fill");
  EXPECT_EQ(effect.getString(kOfxPropShortLabel), "Fill");
  EXPECT_EQ(effect.strings(kOfxImageEffectPropSupportedContexts),
            std::vector<std::string>{"OfxImageEffectContextGenerator"});
  EXPECT_EQ(effect.strings(kOfxImageEffectPropSupportedPixelDepths),
            (std::vector<std::string>{"OfxBitDepthByte", "OfxBitDepthShort", "OfxBitDepthFloat"}));
  EXPECT_EQ(effect.getString(kOfxImageEffectPluginRenderThreadSafety), "OfxImageEffectRenderFullySafe");
  // Frame threading reads 0 and counts as the plug-in's, because the plug-in wrote it.
  EXPECT_EQ(effect.getInt(kOfxImageEffectPluginPropHostFrameThreading), 0);
  EXPECT_TRUE(effect.setByPlugin(kOfxImageEffectPluginPropHostFrameThreading));
  // Left alone by the plug-in, so the standard's default stays and is not counted as the plug-in's.
  EXPECT_EQ(effect.getInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways), 1);
  EXPECT_FALSE(effect.setByPlugin(kOfxImageEffectPluginPropFieldRenderTwiceAlways));
}

TEST_F(ColourFillTest, ClipsAndParametersAreRecordedInDefinitionOrder) {
  // Clips come back in definition order, Source first and flagged optional, then Output.
  const auto clips = plugin_->clips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].name, "Source");
  EXPECT_EQ(clips[0].props.getInt(kOfxImageClipPropOptional), 1);
  EXPECT_EQ(clips[1].name, "Output");
  EXPECT_EQ(clips[1].props.strings(kOfxImageEffectPropSupportedComponents),
            (std::vector<std::string>{"OfxImageComponentRGBA", "OfxImageComponentAlpha"}));

  std::vector<std::string> names;
  for (const auto& p : plugin_->params()) names.push_back(p.name);
  // The page "Main" is listed as a parameter too, and its child list names the other ten in the
  // same order.
  EXPECT_EQ(names, (std::vector<std::string>{"Main", "look", "colour", "opacity", "topRows", "mode", "edge", "shape",
                                             "note", "hidden", "reset"}));
  const auto page = plugin_->param("Main");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->strings(kOfxParamPropPageChild),
            (std::vector<std::string>{"look", "colour", "opacity", "topRows", "mode", "edge", "shape", "note",
                                      "hidden", "reset"}));
}

TEST_F(ColourFillTest, ParameterPropertiesWithDefaults) {
  const auto colour = plugin_->param("colour");
  ASSERT_TRUE(colour);
  // colour is an RGBA with four default values under the "look" group, and Persistant reads 1 only
  // as the host default.
  EXPECT_EQ(colour->getString(kOfxParamPropType), "OfxParamTypeRGBA");
  EXPECT_EQ(colour->doubles(kOfxParamPropDefault), (std::vector<double>{1.0, 0.5, 0.25, 1.0}));
  EXPECT_EQ(colour->getString(kOfxParamPropParent), "look");
  EXPECT_EQ(colour->getInt(kOfxParamPropPersistant), 1);
  EXPECT_FALSE(colour->setByPlugin(kOfxParamPropPersistant));

  const auto opacity = plugin_->param("opacity");
  EXPECT_EQ(opacity->getDouble(kOfxParamPropMax), 1.0);
  // 0.01 compares exactly because the stored double is expected unchanged from the same literal.
  EXPECT_EQ(opacity->getDouble(kOfxParamPropIncrement), 0.01);
  EXPECT_EQ(opacity->getInt(kOfxParamPropDigits), 2);
  EXPECT_EQ(opacity->getInt(kOfxParamPropAnimates), 1);

  const auto note = plugin_->param("note");
  EXPECT_EQ(note->getString(kOfxParamPropStringMode), "OfxParamStringIsMultiLine");
  EXPECT_EQ(note->getInt(kOfxParamPropPersistant), 0);
  // setByPlugin also accepts the property's name as a plain string.
  EXPECT_TRUE(note->setByPlugin("OfxParamPropPersistant"));

  // Real hosts let every valued kind animate unless the plug-in turns it off.
  for (const char* name : {"note", "hidden", "edge", "shape", "opacity"}) {
    SCOPED_TRACE(name);
    const auto param = plugin_->param(name);
    EXPECT_FALSE(param->setByPlugin(kOfxParamPropAnimates));
    EXPECT_EQ(param->getInt(kOfxParamPropAnimates), 1);
  }
  // mode is the one parameter checked here with animation turned off.
  EXPECT_EQ(plugin_->param("mode")->getInt(kOfxParamPropAnimates), 0);

  EXPECT_EQ(plugin_->param("hidden")->getInt(kOfxParamPropSecret), 1);
  EXPECT_EQ(plugin_->param("look")->getInt(kOfxParamPropGroupOpen), 1);
  // A button such as reset carries no default property at all.
  EXPECT_EQ(plugin_->param("reset")->has(kOfxParamPropDefault), false);
}

// An option hint extends the parameter's hint by one line; a blank line separates the parameter's own
// hint from the option lines only when option 0 has a hint of its own.
TEST_F(ColourFillTest, OptionHintsExtendTheParameterHint) {
  struct Case {
    const char* param;
    const char* hint;
    std::vector<std::string> options;
  };
  // mode has no hint on option 0, so no blank line appears; edge has a hint on option 0, so a
  // blank line follows "Edge"; shape has no own hint, so only "Square: four corners" remains.
  const Case cases[] = {
      {"mode", "How to fill\nSoft: blurred edges\nHard: crisp edges", {"Flat", "Soft", "Hard"}},
      {"edge", "Edge\n\nSharp: no blur\nSoft: some blur", {"Sharp", "Soft"}},
      {"shape", "Square: four corners", {"Circle", "Square"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    const auto p = plugin_->param(c.param);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getString(kOfxParamPropHint), c.hint);
    EXPECT_EQ(p->strings(kOfxParamPropChoiceOption), c.options);
    // No choice order is recorded, so that property has zero values.
    EXPECT_EQ(p->dimension(kOfxParamPropChoiceOrder), 0);
  }
}

TEST_F(ColourFillTest, InstanceCarriesProjectAndContext) {
  ofxhost::InstanceOptions options;
  options.projectWidth = 3840;
  options.projectHeight = 2160;
  options.pixelAspect = 1.5;
  auto instance = create(options);
  // The options reappear as instance properties: project size 3840 by 2160, pixel aspect 1.5, and
  // the instance data slot typed as a pointer.
  const auto props = instance->properties();
  EXPECT_EQ(props.getString(kOfxImageEffectPropContext), "OfxImageEffectContextGenerator");
  EXPECT_EQ(props.doubles(kOfxImageEffectPropProjectSize), (std::vector<double>{3840, 2160}));
  EXPECT_EQ(props.getDouble("OfxImageEffectPropPixelAspectRatio"), 1.5);
  EXPECT_EQ(props.type(kOfxPropInstanceData), "pointer");
}

// The test plug-in writes what the support layer read of the host description into its own description.
TEST(HostDescription, SupportLayerReadsTheHostProperties) {
  struct Case {
    const char* name;
    ofxhost::HostOptions options;
    const char* expected;
  };
  // Origins map to numbers: none given gives 0, the top-left constant 1, the centre string 2 and
  // an unrecognised string 3; with no host description the line reads "Host: none".
  ofxhost::HostOptions topLeft;
  topLeft.nativeOrigin = kOfxHostNativeOriginTopLeft;
  ofxhost::HostOptions centre;
  centre.nativeOrigin = "kOfxImageEffectHostPropNativeOriginCenter";
  ofxhost::HostOptions odd;
  odd.nativeOrigin = "TopLeft";
  ofxhost::HostOptions silent;
  silent.describeHost = false;
  const Case cases[] = {
      {"default", {}, "Host: org.orbiterra.host, origin 0, API 1.4, tiles 1, max pages -1"},
      {"top left", topLeft, "Host: org.orbiterra.host, origin 1, API 1.4, tiles 1, max pages -1"},
      {"centre", centre, "Host: org.orbiterra.host, origin 2, API 1.4, tiles 1, max pages -1"},
      {"unknown origin", odd, "Host: org.orbiterra.host, origin 3, API 1.4, tiles 1, max pages -1"},
      {"no description", silent, "Host: none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // Each case opens its own bundle with its host options, so each describe sees only that host.
    auto bundle = ofxhost::Bundle::open(COLOURFILL_BUNDLE, &error, c.options);
    ASSERT_TRUE(bundle) << error;
    ofxhost::Plugin plugin = bundle->plugin(0);
    ASSERT_EQ(plugin.load(), kOfxStatOK);
    ASSERT_EQ(plugin.describe(), kOfxStatOK);
    EXPECT_EQ(plugin.effectDescriptor().getString(kOfxPropPluginDescription),
              std::string("Fills the frame with one colour. ") + c.expected);
  }
}
