/*
 * Checks how instance parameters change over time. Values are set with setKey and setStringKey and
 * read back with value and stringValue. Renders into an Image show the results reaching the
 * pixels. Doubles blend linearly between keys and hold the first or last key outside them.
 * Integers round, while choices and strings step at each key.
 */
#include "Fixture.h"

using ofxhost::Depth;
using ofxhost::Image;

TEST_F(ColourFillTest, KeyframesInterpolateLinearlyAndHoldOutside) {
  auto instance = create();
  ASSERT_EQ(instance->setKey("opacity", 10.0, {0.0}, false), kOfxStatOK);
  ASSERT_EQ(instance->setKey("opacity", 20.0, {1.0}, false), kOfxStatOK);
  ASSERT_EQ(instance->setKey("colour", 0.0, {0.0, 0.0, 0.0, 1.0}, false), kOfxStatOK);
  ASSERT_EQ(instance->setKey("colour", 20.0, {1.0, 0.5, 0.0, 1.0}, false), kOfxStatOK);
  struct Case {
    double time;
    double opacity;
    double red;  // colour red at that time
  };
  // Opacity has keys 0 at time 10 and 1 at 20: time 15 gives 0.5, 17.5 gives 0.75, 5 holds 0 and
  // 30 holds 1; red goes 0 to 1 over 0 to 20, so 5 gives 0.25.
  for (const Case& c : {Case{0.0, 0.0, 0.0}, Case{5.0, 0.0, 0.25}, Case{15.0, 0.5, 0.75}, Case{17.5, 0.75, 0.875},
                        Case{30.0, 1.0, 1.0}}) {
    SCOPED_TRACE(c.time);
    EXPECT_DOUBLE_EQ(instance->value("opacity", c.time).at(0), c.opacity);
    EXPECT_DOUBLE_EQ(instance->value("colour", c.time).at(0), c.red);
    Image image(2, 2, Depth::Float);
    ASSERT_EQ(instance->render(c.time, image), kOfxStatOK);
    // Alpha equals opacity and red equals red times opacity, so at time 15 the red sample is 0.75
    // times 0.5, 0.375.
    EXPECT_FLOAT_EQ(image.sample(0, 0, 3), static_cast<float>(c.opacity));
    EXPECT_FLOAT_EQ(image.sample(0, 0, 0), static_cast<float>(c.red * c.opacity));
  }
  // Only the parameter that received keys reports itself animating.
  EXPECT_EQ(instance->paramProperties("opacity").getInt(kOfxParamPropIsAnimating), 1);
  EXPECT_EQ(instance->paramProperties("topRows").getInt(kOfxParamPropIsAnimating), 0);
}

TEST_F(ColourFillTest, KeysAtTheEndsOfTheNumberRangeInterpolate) {
  auto instance = create();
  // The key times span 2e308 and the colour values 2e308, beyond the largest double, so these
  // cases check interpolation still gives finite midpoints such as 0.5 at time 0.
  ASSERT_EQ(instance->setKey("opacity", -1e308, {0.0}, false), kOfxStatOK);
  ASSERT_EQ(instance->setKey("opacity", 1e308, {1.0}, false), kOfxStatOK);
  ASSERT_EQ(instance->setKey("colour", 0.0, {-1e308, 0.0, 0.0, 1.0}, false), kOfxStatOK);
  ASSERT_EQ(instance->setKey("colour", 2.0, {1e308, 0.0, 0.0, 1.0}, false), kOfxStatOK);
  struct Case {
    double time;
    double opacity;
  };
  for (const Case& c : {Case{-1e308, 0.0}, Case{-5e307, 0.25}, Case{0.0, 0.5}, Case{5e307, 0.75}, Case{1e308, 1.0}}) {
    SCOPED_TRACE(c.time);
    EXPECT_DOUBLE_EQ(instance->value("opacity", c.time).at(0), c.opacity);
  }
  EXPECT_DOUBLE_EQ(instance->value("colour", 1.0).at(0), 0.0);
  // Red runs from -1e308 at time 0 to 1e308 at time 2, so time 1 gives 0 and time 1.5 gives three
  // quarters of the way, 5e307.
  EXPECT_DOUBLE_EQ(instance->value("colour", 1.5).at(0), 5e307);
}

TEST_F(ColourFillTest, IntegersRoundAndChoicesHoldBetweenKeys) {
  auto instance = create();
  ASSERT_EQ(instance->setKey("topRows", 0.0, {0}, false), kOfxStatOK);
  ASSERT_EQ(instance->setKey("topRows", 4.0, {3}, false), kOfxStatOK);
  ASSERT_EQ(instance->setKey("mode", 0.0, {0}, false), kOfxStatOK);
  ASSERT_EQ(instance->setKey("mode", 4.0, {2}, false), kOfxStatOK);
  // topRows goes 0 to 3 over times 0 to 4, so time 2 gives 1.5, which rounds to 2.
  EXPECT_EQ(instance->value("topRows", 2.0).at(0), 2.0);  // 1.5 rounds up
  // A choice keeps its earlier key until the next key's exact time, so 3.9 is still 0.
  EXPECT_EQ(instance->value("mode", 3.9).at(0), 0.0);
  EXPECT_EQ(instance->value("mode", 4.0).at(0), 2.0);
  Image image(3, 6, Depth::Byte);
  ASSERT_EQ(instance->render(2.0, image), kOfxStatOK);
  EXPECT_EQ(image.sample(0, 1, 1), 255.0);
  EXPECT_EQ(image.sample(0, 2, 1), 128.0);
}

TEST_F(ColourFillTest, StringsAnimateInSteps) {
  auto instance = create();
  // With no keys the default "hello" shows; once keyed, "five" holds before time 5 and until just
  // before 9.
  EXPECT_EQ(instance->stringValue("note", 0.0), "hello");
  ASSERT_EQ(instance->setStringKey("note", 5.0, "five", false), kOfxStatOK);
  ASSERT_EQ(instance->setStringKey("note", 9.0, "nine", false), kOfxStatOK);
  EXPECT_EQ(instance->stringValue("note", 0.0), "five");
  EXPECT_EQ(instance->stringValue("note", 8.9), "five");
  EXPECT_EQ(instance->stringValue("note", 9.0), "nine");
}
