/*
 * Feeds faults through InstanceOptions::faults and checks the statuses that createInstance and
 * render return. Parameters can be made missing, of the wrong kind or failing to read, and the
 * output clip or output image can be taken away. An instance must exist exactly when creation
 * reports OK.
 */
#include "Fixture.h"

namespace {

struct FaultCase {
  const char* name;
  ofxhost::Faults faults;
  OfxStatus createStatus;
  OfxStatus renderStatus;  // checked only when the instance exists
};

// Each case is filled in its own block because the Faults fields are assigned after the aggregate
// is made.
std::vector<FaultCase> faultCases() {
  std::vector<FaultCase> cases;
  {
    FaultCase c{"missing colour", {}, kOfxStatErrUnknown, kOfxStatOK};
    c.faults.missingParams = {"colour"};
    cases.push_back(c);
  }
  {
    FaultCase c{"colour of another kind", {}, kOfxStatErrValue, kOfxStatOK};
    c.faults.wrongKind = {{"colour", kOfxParamTypeString}};
    cases.push_back(c);
  }
  {
    // Only topRows is optional: leaving it out still creates an instance and renders, while a
    // missing colour fails creation.
    FaultCase c{"missing optional topRows", {}, kOfxStatOK, kOfxStatOK};
    c.faults.missingParams = {"topRows"};
    cases.push_back(c);
  }
  {
    FaultCase c{"failing colour read", {}, kOfxStatOK, kOfxStatFailed};
    c.faults.failingReads = {"colour"};
    cases.push_back(c);
  }
  {
    FaultCase c{"no output clip", {}, kOfxStatErrUnknown, kOfxStatOK};
    c.faults.noOutputClip = true;
    cases.push_back(c);
  }
  {
    FaultCase c{"no output image", {}, kOfxStatOK, kOfxStatFailed};
    c.faults.noOutputImage = true;
    cases.push_back(c);
  }
  return cases;
}

}  // namespace

TEST_F(ColourFillTest, InjectedFaultsGiveTheirStatus) {
  for (const FaultCase& c : faultCases()) {
    SCOPED_TRACE(c.name);
    ofxhost::InstanceOptions options;
    options.faults = c.faults;
    // Status starts at OK, so a failing case passes only if createInstance writes its error.
    OfxStatus status = kOfxStatOK;
    auto instance = plugin_->createInstance(options, &status);
    EXPECT_EQ(status, c.createStatus);
    EXPECT_EQ(instance != nullptr, c.createStatus == kOfxStatOK);
    if (!instance) continue;
    ofxhost::Image image(4, 4, ofxhost::Depth::Byte);
    EXPECT_EQ(instance->render(0.0, image), c.renderStatus);
  }
}

TEST_F(ColourFillTest, FailingReadsReportFailureToTheCaller) {
  ofxhost::InstanceOptions options;
  options.faults.failingReads = {"opacity"};
  auto instance = create(options);
  ASSERT_TRUE(instance);
  ofxhost::Image image(2, 2, ofxhost::Depth::Byte);
  // A failed opacity read makes render report Failed, and the first sample is expected to stay 0.
  EXPECT_EQ(instance->render(0.0, image), kOfxStatFailed);
  EXPECT_EQ(image.sample(0, 0, 0), 0.0);
}
