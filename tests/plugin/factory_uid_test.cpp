// The registration hook hands the host exactly one factory, keyed by its uid.

#include <ofxsImageEffect.h>

#include <gtest/gtest.h>

namespace {

TEST(FactoryRegistration, OneFactoryWithIdentifierVersionAndUid) {
    OFX::PluginFactoryArray ids;
    OFX::Plugin::getPluginIDs(ids);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0]->getID(), "com.zeltrano.orbiterra");
    EXPECT_EQ(ids[0]->getMajorVersion(), 0u);
    EXPECT_EQ(ids[0]->getMinorVersion(), 5u);
    EXPECT_EQ(ids[0]->getUID(), "com.zeltrano.orbiterra05");
    EXPECT_NE(ids[0]->getMainEntry(), nullptr);

    // A second call hands over the same object: the factory is one static.
    OFX::PluginFactoryArray again;
    OFX::Plugin::getPluginIDs(again);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], ids[0]);
}

} // namespace

#include "resources/ui_text.hpp"

namespace {

TEST(UiText, EmptyAndUncataloguedTextsComeBackUnchanged) {
    EXPECT_EQ(uiText(""), "");
    EXPECT_EQ(uiText("Orbiterra"), "Orbiterra");
    EXPECT_EQ(uiText("Ease In Out Cubic"), "Ease In Out Cubic");
}

} // namespace
