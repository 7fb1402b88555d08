// Shared set-up of the OFX layer tests: the test bundle, loaded and described in the generator context.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ofxImageEffect.h"
#include "ofxhost/Host.h"

// Opens the test bundle, requires exactly one plug-in, and loads and describes it before each
// test, so test bodies can read descriptors or create instances at once.
class ColourFillTest : public ::testing::Test {
 protected:
  // ASSERT failures here end the test before its body runs, and the order open, load, describe
  // matters because describe needs a loaded plug-in.
  void SetUp() override {
    std::string error;
    bundle_ = ofxhost::Bundle::open(COLOURFILL_BUNDLE, &error);
    ASSERT_TRUE(bundle_) << error;
    ASSERT_EQ(bundle_->pluginCount(), 1u);
    plugin_ = std::make_unique<ofxhost::Plugin>(bundle_->plugin(0));
    ASSERT_EQ(plugin_->load(), kOfxStatOK);
    ASSERT_EQ(plugin_->describe(), kOfxStatOK);
  }

  // The status starts at Failed, so a createInstance that never writes it still fails the EXPECT;
  // the test goes on and may receive a null instance.
  std::unique_ptr<ofxhost::Instance> create(const ofxhost::InstanceOptions& options = {}) {
    OfxStatus status = kOfxStatFailed;
    auto instance = plugin_->createInstance(options, &status);
    EXPECT_EQ(status, kOfxStatOK);
    return instance;
  }

  // Members are destroyed in reverse order, so plugin_ goes before the bundle_ it came from.
  std::unique_ptr<ofxhost::Bundle> bundle_;
  std::unique_ptr<ofxhost::Plugin> plugin_;
};
