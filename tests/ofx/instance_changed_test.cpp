/*
 * Checks what the host records while parameters change. changes() lists instance-changed actions
 * with reason, depth, time and type, edits() lists begin and end of undo groups, and messages()
 * lists what the plug-in posted. User edits come through setValue, setString and pressButton.
 */
#include "Fixture.h"

// Pressing "reset" makes the plug-in write two parameters; the host reports each write back at once,
// inside the still running change action, as real hosts do.
TEST_F(ColourFillTest, PluginWritesComeBackAsNestedChanges) {
  auto instance = create();
  // Values set with false here don't appear in changes, which hold only the press and what it
  // caused.
  ASSERT_EQ(instance->setValue("opacity", {0.25}, false), kOfxStatOK);
  ASSERT_EQ(instance->setValue("topRows", {4}, false), kOfxStatOK);
  instance->setTime(3.0);
  ASSERT_EQ(instance->pressButton("reset"), kOfxStatOK);

  const auto changes = instance->changes();
  // The press is depth 1 and user edited at time 3; the two writes the plug-in makes inside it
  // arrive at depth 2 as plugin edited.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].name, "reset");
  EXPECT_EQ(changes[0].reason, kOfxChangeUserEdited);
  EXPECT_EQ(changes[0].depth, 1);
  EXPECT_EQ(changes[0].time, 3.0);
  EXPECT_EQ(changes[1].name, "opacity");
  EXPECT_EQ(changes[1].reason, kOfxChangePluginEdited);
  EXPECT_EQ(changes[1].depth, 2);
  EXPECT_EQ(changes[2].name, "topRows");
  EXPECT_EQ(changes[2].depth, 2);
  EXPECT_EQ(changes[2].type, kOfxTypeParameter);

  // The reset writes opacity 1 and topRows 0.
  EXPECT_EQ(instance->value("opacity", 0.0).at(0), 1.0);
  EXPECT_EQ(instance->value("topRows", 0.0).at(0), 0.0);

  const auto edits = instance->edits();
  // The plug-in's writes are wrapped in one begin/end pair named "Zuruecksetzen".
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_TRUE(edits[0].begin);
  EXPECT_EQ(edits[0].name, "Zuruecksetzen");
  EXPECT_FALSE(edits[1].begin);

  // The text reaches the host as an argument, so its percent sign survives.
  const auto messages = instance->messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, kOfxMessageMessage);
  EXPECT_EQ(messages[0].id, "colourfill.reset");
  EXPECT_EQ(messages[0].text, "100% zurueckgesetzt");
}

TEST_F(ColourFillTest, UserEditsAreReportedOnceWithTheirTime) {
  auto instance = create();
  instance->setTime(12.0);
  // Without the false flag each edit is reported once at the current time 12, and no undo group is
  // opened.
  ASSERT_EQ(instance->setValue("opacity", {0.5}), kOfxStatOK);
  ASSERT_EQ(instance->setString("note", "x"), kOfxStatOK);
  const auto changes = instance->changes();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].name, "opacity");
  EXPECT_EQ(changes[0].reason, kOfxChangeUserEdited);
  EXPECT_EQ(changes[0].time, 12.0);
  EXPECT_EQ(changes[1].name, "note");
  EXPECT_TRUE(instance->edits().empty());
}

TEST_F(ColourFillTest, HostRejectsUnknownParametersAndWrongValueShapes) {
  auto instance = create();
  // An unknown name gives ErrUnknown; one value for the four-part colour, a string for a double
  // and pressing a non-button give ErrValue, and none is reported as a change.
  EXPECT_EQ(instance->setValue("nothing", {1.0}), kOfxStatErrUnknown);
  EXPECT_EQ(instance->setValue("colour", {1.0}), kOfxStatErrValue);
  EXPECT_EQ(instance->setString("opacity", "1"), kOfxStatErrValue);
  EXPECT_EQ(instance->pressButton("opacity"), kOfxStatErrValue);
  EXPECT_TRUE(instance->changes().empty());
}
