/*
 * Tests the terminal confirmation prompt against a pseudo-terminal. The test types the answer into
 * the master side before the prompter opens the slave device by name, so the input is already
 * waiting when it reads. Afterwards the test drains from the master everything the prompter
 * printed. When the device cannot be opened, the prompter declines and writes a single line to
 * standard error instead.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include "installer/road.hpp"

namespace {

// A pseudo-terminal stands in for the user's terminal.
struct Terminal {
  // A value of -1 marks a side that was never opened, so the destructor closes only the
  // descriptors it really got.
  int master = -1, slave = -1;
  std::string device;
  Terminal() {
    char name[256];
    // If openpty fails, device stays empty, and each test asserts on that before going on.
    if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) device = name;
  }
  ~Terminal() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  void type(const std::string& text) { ASSERT_EQ(::write(master, text.data(), text.size()), ssize_t(text.size())); }
  std::string shown() {
    std::string text;
    char buffer[4096];
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
  }
};

TEST(TerminalPrompt, AnswersToTheInstallQuestion) {
  // An answer is accepted with surrounding spaces and in either case (" I "), and so is the full
  // word; "a", an empty line and "ja" all count as declining.
  const std::pair<const char*, bool> cases[] = {
      {"i\n", true}, {"Installieren\n", true}, {" I \n", true}, {"a\n", false}, {"\n", false}, {"ja\n", false}};
  for (const auto& [typed, expected] : cases) {
    SCOPED_TRACE(typed);
    Terminal terminal;
    ASSERT_FALSE(terminal.device.empty());
    // The text is written before the prompter exists, so it sits in the terminal's input buffer.
    terminal.type(typed);
    installer::TerminalPrompter prompter(terminal.device);
    EXPECT_EQ(prompter.alert("Titel", "Text", true), expected);
    const std::string shown = terminal.shown();
    EXPECT_NE(shown.find("Titel"), std::string::npos);
    EXPECT_NE(shown.find("Installieren (i) oder Abbrechen (a)?"), std::string::npos);
    // A declined question says that nothing was installed.
    EXPECT_EQ(shown.find("Es wurden keine Dateien installiert.") != std::string::npos, !expected) << shown;
  }
}

// An alert without an install button is a plain message: Enter dismisses it and it reports true.
TEST(TerminalPrompt, MessageIsDismissedWithEnter) {
  Terminal terminal;
  ASSERT_FALSE(terminal.device.empty());
  terminal.type("\n");
  installer::TerminalPrompter prompter(terminal.device);
  EXPECT_TRUE(prompter.alert("Fertig", "Alles gut", false));
}

// The message is the title, a colon, then a fixed text saying no files were installed.
TEST(TerminalPrompt, NoTerminalMeansDeclinedAndSaysSo) {
  installer::TerminalPrompter prompter("/nonexistent/tty");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(prompter.alert("Titel", "Text", true));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Titel: Ohne Terminal ist keine Rückfrage möglich. Es wurden keine Dateien installiert.\n");
}

// Even a plain message reports false when no terminal exists, and it is written as title, colon
// and body.
TEST(TerminalPrompt, WithoutTerminalAMessageGoesToStandardError) {
  installer::TerminalPrompter prompter("/nonexistent/tty");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(prompter.alert("Installation abgebrochen", "Paketinhalt fehlt.", false));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Installation abgebrochen: Paketinhalt fehlt.\n");
}

} // namespace
