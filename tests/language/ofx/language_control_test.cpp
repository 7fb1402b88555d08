// The language parameter, driven through the in-process host. Each test opens the bundle afresh
// with its own HOME and locale, so the plug-in settles its language anew.

#include "env_guard.hpp"
#include "temp_home.hpp"

#include "ofxImageEffect.h"
#include "ofxMessage.h"
#include "ofxParam.h"
#include "ofxhost/Host.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The confirmation after choosing English from a German start, which shows the message is written
// in the newly chosen language.
const char* const savedEnglish = "Language saved locally. Please restart DaVinci Resolve to update all labels.";

// Each test calls open itself once its environment and preference file are in place, because the
// plug-in settles its language while it loads and describes.
class LanguageControl : public ::testing::Test {
protected:
    // Opens and describes the probe plug-in with this environment; the language settles here.
    void open(const char* home, const char* languages)
    {
        // The locale variables are cleared so only LANGUAGE, and not the environment of the
        // machine running the tests, decides the system language.
        env_.clearLocale();
        env_.set("HOME", home);
        env_.set("LANGUAGE", languages);
        std::string error;
        bundle_ = ofxhost::Bundle::open(LANGUAGE_PROBE_BUNDLE, &error);
        ASSERT_TRUE(bundle_) << error;
        plugin_ = std::make_unique<ofxhost::Plugin>(bundle_->plugin(0));
        ASSERT_EQ(plugin_->load(), kOfxStatOK);
        ASSERT_EQ(plugin_->describe(), kOfxStatOK);
        OfxStatus status = kOfxStatFailed;
        // The status starts as failed, so the assert also fails when createInstance does not
        // report a status.
        instance_ = plugin_->createInstance({}, &status);
        ASSERT_EQ(status, kOfxStatOK);
    }

    // The members are reset in reverse order of creation, so the instance is gone before its
    // plug-in, and the plug-in before the bundle that holds its code.
    void TearDown() override
    {
        instance_.reset();
        plugin_.reset();
        bundle_.reset();
    }

    EnvGuard env_;
    TempHome home_;
    std::unique_ptr<ofxhost::Bundle> bundle_;
    std::unique_ptr<ofxhost::Plugin> plugin_;
    std::unique_ptr<ofxhost::Instance> instance_;
};

// The saved "fr" wins over the German system language: the labels are French, and the default 5 is
// the index of "Français" in the option list.
TEST_F(LanguageControl, DescribedInTheSettledLanguage)
{
    home_.write("2d-language.txt", "fr\n");
    open(home_.home().c_str(), "de_DE");
    const auto param = plugin_->param("uiLanguage");
    ASSERT_TRUE(param);
    EXPECT_EQ(param->getString(kOfxParamPropType), kOfxParamTypeChoice);
    for (const char* label : {kOfxPropLabel, kOfxPropShortLabel, kOfxPropLongLabel})
        EXPECT_EQ(param->getString(label), "Langue") << label;
    // No option hint was appended to it.
    EXPECT_EQ(param->getString(kOfxParamPropHint), "La langue est enregistrée uniquement sur cet appareil.");
    const std::vector<std::string> options = {
        "Automatique (langue du système)", "Deutsch", "English", "Русский", "Español", "Français",
        "Português", "Italiano", "Polski", "Türkçe", "简体中文", "日本語", "한국어", "العربية", "हिन्दी"};
    EXPECT_EQ(param->strings(kOfxParamPropChoiceOption), options);
    EXPECT_FALSE(param->setByPlugin(kOfxParamPropChoiceOrder));
    // The parameter neither animates, evaluates, undoes nor persists, so a choice lives only in
    // the preference file and not in the project.
    EXPECT_EQ(param->getInt(kOfxParamPropDefault), 5);
    EXPECT_EQ(param->getInt(kOfxParamPropAnimates), 0);
    EXPECT_EQ(param->getInt(kOfxParamPropEvaluateOnChange), 0);
    EXPECT_EQ(param->getInt(kOfxParamPropCanUndo), 0);
    EXPECT_EQ(param->getInt(kOfxParamPropPersistant), 0);
    EXPECT_EQ(param->getString(kOfxParamPropParent), "studioGroup");
}

// With no preference file, the first entry of LANGUAGE decides: "hi_IN" gives "hi", option 14 in
// the list.
TEST_F(LanguageControl, DefaultFollowsTheSystemLanguage)
{
    open(home_.home().c_str(), "hi_IN:de");
    const auto param = plugin_->param("uiLanguage");
    ASSERT_TRUE(param);
    EXPECT_EQ(param->getInt(kOfxParamPropDefault), 14);
    EXPECT_EQ(param->getString(kOfxPropLabel), "भाषा");
}

// Option 2 is "English": the file gets "en\n" and exactly one non-persistent message in English.
TEST_F(LanguageControl, UserChoiceIsSavedAndConfirmedInTheNewLanguage)
{
    open(home_.home().c_str(), "de_DE");
    ASSERT_EQ(instance_->setValue("uiLanguage", {2}), kOfxStatOK);
    EXPECT_EQ(home_.read("2d-language.txt"), "en\n");
    const auto messages = instance_->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, kOfxMessageMessage);
    EXPECT_EQ(messages[0].id, "ot_ui_language");
    EXPECT_EQ(messages[0].text, savedEnglish);
    EXPECT_FALSE(messages[0].persistent);
}

// LANGUAGE changes after open, and "Automatic" (option 0) stores "pt" from the environment at the
// time of the choice, not the "de" seen while opening.
TEST_F(LanguageControl, AutomaticStoresTheSystemLanguageOfThisMoment)
{
    open(home_.home().c_str(), "de_DE");
    env_.set("LANGUAGE", "pt_BR");
    ASSERT_EQ(instance_->setValue("uiLanguage", {0}), kOfxStatOK);
    EXPECT_EQ(home_.read("2d-language.txt"), "pt\n");
    const auto messages = instance_->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Idioma salvo localmente. Reinicie o DaVinci Resolve para atualizar todos os rótulos.");
}

TEST_F(LanguageControl, PluginWritesAndOtherParametersSaveNothing)
{
    open(home_.home().c_str(), "de_DE");
    // The button is another parameter: the handler leaves it to the plug-in, which then
    // writes the language itself; that write must not be saved either.
    ASSERT_EQ(instance_->pressButton("pluginWrite"), kOfxStatOK);
    // Option 3 is the value the probe writes, and the change log must show it as a plug-in edit.
    EXPECT_EQ(instance_->value("uiLanguage", 0.0), std::vector<double>{3});
    bool sawPluginEdit = false;
    for (const auto& change : instance_->changes())
        sawPluginEdit = sawPluginEdit || (change.name == "uiLanguage" && change.reason == kOfxChangePluginEdited);
    EXPECT_TRUE(sawPluginEdit);
    EXPECT_FALSE(std::filesystem::exists(home_.preferences() / "2d-language.txt"));
    EXPECT_TRUE(instance_->messages().empty());
}

// A null HOME leaves nowhere to save, so the error comes in French, the language settled at open.
TEST_F(LanguageControl, FailedSaveIsReportedInTheCurrentLanguage)
{
    open(nullptr, "fr_FR");
    ASSERT_EQ(instance_->setValue("uiLanguage", {2}), kOfxStatOK);
    const auto messages = instance_->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, kOfxMessageError);
    EXPECT_EQ(messages[0].id, "ot_ui_language");
    EXPECT_EQ(messages[0].text, "Impossible d’enregistrer la langue localement.");
}

// With a link in place of the file, the save is refused: the linked file keeps "it", the link
// stays, and the error is in German.
TEST_F(LanguageControl, SymbolicLinkIsNotWrittenThrough)
{
    home_.write("elsewhere.txt", "it\n");
    std::filesystem::create_symlink(home_.preferences() / "elsewhere.txt", home_.preferences() / "2d-language.txt");
    open(home_.home().c_str(), "de_DE");
    ASSERT_EQ(instance_->setValue("uiLanguage", {3}), kOfxStatOK);
    EXPECT_EQ(home_.read("elsewhere.txt"), "it\n");
    EXPECT_TRUE(std::filesystem::is_symlink(home_.preferences() / "2d-language.txt"));
    const auto messages = instance_->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, kOfxMessageError);
    EXPECT_EQ(messages[0].text, "Die Sprache konnte nicht lokal gespeichert werden.");
}

} // namespace
