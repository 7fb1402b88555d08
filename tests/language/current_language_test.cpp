/*
 * Spawns a probe program in a fresh process with only the given environment, passes commands as
 * arguments and compares the lines it prints. The cases pin down how the language is picked: a
 * valid stored choice in the edition's language file under HOME, else the first supported locale,
 * else English. Each test uses a fresh TempHome, and the file on disk is then read directly.
 */
#include "otui/preference.hpp"
#include "temp_home.hpp"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// Runs the probe in a new process with exactly this environment and returns its lines.
std::vector<std::string> runProbe(const std::map<std::string, std::string>& environment,
                                  const std::vector<std::string>& commands)
{
    // Only the listed variables reach the child, so the host's own LANG or HOME cannot leak in;
    // envp points into envStrings, which must stay unchanged until the spawn.
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : environment)
        envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    // argv[0] is the probe path and the commands follow in order, e.g. {"current", "2d"} becomes
    // {OTUI_PROBE, "current", "2d", nullptr}.
    std::vector<std::string> argStrings = {OTUI_PROBE};
    argStrings.insert(argStrings.end(), commands.begin(), commands.end());
    std::vector<char*> argv;
    for (auto& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    // The child writes stdout into the pipe and drops its read end; the parent closes its write
    // end after spawning, without which the read loop below would never reach end of file.
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, OTUI_PROBE, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    EXPECT_EQ(spawned, 0);

    std::string output;
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    // pid is only meaningful after a successful spawn, so only then is the child reaped and its
    // exit code checked; on failure the output is printed.
    if (spawned == 0) {
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    }

    // A trailing newline adds no empty line, so "es\n0\n0\n" gives {"es", "0", "0"}.
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

using Lines = std::vector<std::string>;

TEST(CurrentLanguage, StoredChoiceElseSystemLanguageElseEnglish)
{
    struct Case {
        const char* name;
        std::optional<std::string> stored; // 2d-language.txt
        std::map<std::string, std::string> locale;
        std::string expected;
    };
    // LANGUAGE beats LANG and its first supported entry wins: nb and zh_TW are skipped, so ja.
    // "FR" is not accepted as stored, and LC_ALL=C gives English despite LANG.
    const Case cases[] = {
        {"system language", std::nullopt, {{"LANG", "de_DE.UTF-8"}}, "de"},
        {"first supported of the list", std::nullopt, {{"LANGUAGE", "nb:zh_TW:ja_JP"}, {"LANG", "de_DE"}}, "ja"},
        {"stored choice wins", "fr\n", {{"LANG", "de_DE.UTF-8"}}, "fr"},
        {"damaged file ignored", "FR\n", {{"LANG", "es_ES.UTF-8"}}, "es"},
        {"nothing supported", std::nullopt, {{"LANGUAGE", "nb-NO:sv-SE"}}, "en"},
        {"C locale", std::nullopt, {{"LC_ALL", "C"}, {"LANG", "de_DE"}}, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        if (c.stored)
            home.write("2d-language.txt", *c.stored);
        auto environment = c.locale;
        environment["HOME"] = home.home();
        EXPECT_EQ(runProbe(environment, {"current", "2d"}), Lines{c.expected});
    }
}

TEST(CurrentLanguage, ARelativeHomeCountsAsNone)
{
    // The same folder named relative to the working folder: it must not be read or written.
    TempHome home;
    home.write("2d-language.txt", "fr\n");
    const std::string relative = std::filesystem::relative(home.path, std::filesystem::current_path()).string();
    ASSERT_FALSE(relative.empty());
    ASSERT_NE(relative.front(), '/');
    // With a relative HOME the stored fr is ignored, LANG gives es, and both save and persist
    // print 0.
    EXPECT_EQ(runProbe({{"HOME", relative}, {"LANG", "es_ES"}}, {"current", "2d", "save", "2d", "it", "persist", "2d"}),
              (Lines{"es", "0", "0"}));
    EXPECT_EQ(home.read("2d-language.txt"), "fr\n");
}

TEST(CurrentLanguage, EditionsSettleFromTheirOwnFiles)
{
    TempHome home;
    home.write("3d-language.txt", "ko\n");
    // 3d takes its stored ko while 2d, with no file, falls back to LANG.
    EXPECT_EQ(runProbe({{"HOME", home.home()}, {"LANG", "it_IT"}}, {"current", "2d", "current", "3d"}),
              (Lines{"it", "ko"}));
}

TEST(CurrentLanguage, SettledOncePerProcess)
{
    TempHome home;
    const std::map<std::string, std::string> env = {{"HOME", home.home()}, {"LANG", "de_DE.UTF-8"}};
    // The save takes effect for the file at once, for this process never.
    EXPECT_EQ(runProbe(env, {"current", "2d", "save", "2d", "en", "current", "2d", "translate", "Sprache"}),
              (Lines{"de", "1", "de", "Sprache"}));
    // The save printed 1, yet the running process kept de and left "Sprache" untranslated; only a
    // new process reads en.
    EXPECT_EQ(home.read("2d-language.txt"), "en\n");
    EXPECT_EQ(runProbe(env, {"current", "2d", "translate", "Sprache"}), (Lines{"en", "Language"}));
}

TEST(CurrentLanguage, ConcurrentFirstUseSettlesOneValue)
{
    TempHome home;
    EXPECT_EQ(runProbe({{"HOME", home.home()}, {"LANG", "pl_PL"}}, {"race"}), Lines{"same pl"});
}

TEST(PersistInitialLanguage, StoresTheLanguageInEffectOnlyWhenNoneIsStored)
{
    TempHome home;
    const std::map<std::string, std::string> env = {{"HOME", home.home()}, {"LANGUAGE", "nb-NO:sv-SE"}};
    EXPECT_EQ(runProbe(env, {"persist", "2d"}), Lines{"1"});
    EXPECT_EQ(home.read("2d-language.txt"), "en\n");
    // A valid choice stays; a later process does not overwrite it.
    EXPECT_EQ(runProbe({{"HOME", home.home()}, {"LANG", "tr_TR"}}, {"persist", "2d", "current", "2d"}),
              (Lines{"0", "en"}));
    EXPECT_EQ(home.read("2d-language.txt"), "en\n");
}

TEST(PersistInitialLanguage, ReplacesADamagedFileButNotASymbolicLink)
{
    TempHome damaged;
    damaged.write("2d-language.txt", "en-US\n");
    // en-US is not a valid stored value, so persist replaces it with ru; a symbolic link is left
    // alone and persist prints 0.
    EXPECT_EQ(runProbe({{"HOME", damaged.home()}, {"LANG", "ru_RU"}}, {"persist", "2d"}), Lines{"1"});
    EXPECT_EQ(damaged.read("2d-language.txt"), "ru\n");

    TempHome linked;
    linked.write("elsewhere", "x");
    std::filesystem::create_symlink(linked.preferences() / "elsewhere", linked.preferences() / "2d-language.txt");
    EXPECT_EQ(runProbe({{"HOME", linked.home()}, {"LANG", "ru_RU"}}, {"persist", "2d"}), Lines{"0"});
    EXPECT_EQ(linked.read("elsewhere"), "x");
}

TEST(PersistInitialLanguage, WithoutHomeNothingIsWritten)
{
    // Without HOME the language still comes from LANG, but persist writes nothing.
    EXPECT_EQ(runProbe({{"LANG", "fr_FR"}}, {"current", "2d", "persist", "2d"}), (Lines{"fr", "0"}));
}

} // namespace
