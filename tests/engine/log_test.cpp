/*
 * Tests the process-wide log. It covers where the file goes (under HOME's Library/Logs, or
 * /tmp/orbiterra.log when HOME is not absolute), the header block logOpen writes, and the line
 * format "<stamp> [<level>] [t<id>] <message>". It also checks which paths openLogFile refuses and
 * how values are formatted, escaped and cut. Cases that touch the log's process state run in a
 * forked child, and the parent then reads the file, parsing each line back into level, thread id
 * and message. Formatting cases compare formatMessage with snprintf and check that text values
 * cannot carry control characters or unbounded length into a line.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/log_internal.hpp"
#include "ot/log.hpp"
#include "temp_folder.hpp"

namespace {

// The log keeps its path and stream for the whole process, so every case runs in a child of its own.
// Returns the child's process id; the child's exit status must be 0.
pid_t runInChild(const std::function<int()>& body) {
    // The child is a copy of this process, so the lambda's captured paths are valid there.
    const pid_t pid = ::fork();
    // The child's fixed umask of 022 makes created folders come out 0755, and _exit ends the child
    // without running atexit handlers or static destructors in the copy.
    if (pid == 0) {
        ::umask(022);
        ::_exit(body());
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    // A child that dies from a signal, or whose body returns anything but 0, fails the calling
    // test.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    // Callers use the pid as the expected thread id of the child's main thread.
    return pid;
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The rule line that opens each header block.
const std::string kRule(80, '=');

// A line after its time stamp ("2025-03-07 14:05:09.042"); false when it does not start with one.
bool afterStamp(const std::string& line, std::string* rest) {
    // 'd' marks a digit place; every other character must match exactly, 23 characters in all.
    static constexpr char kPattern[] = "dddd-dd-dd dd:dd:dd.ddd";
    constexpr size_t kLength = sizeof kPattern - 1;
    if (line.size() < kLength) return false;
    for (size_t i = 0; i < kLength; ++i) {
        // The cast keeps bytes above 127 from reaching isdigit as negative values.
        const bool ok = kPattern[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == kPattern[i];
        if (!ok) return false;
    }
    *rest = line.substr(kLength);
    return true;
}

struct Entry {
    std::string level;
    unsigned long thread = 0;
    std::string message;
};

// Splits "<stamp> [<level>] [t<id>] <message>".
bool parseEntry(const std::string& line, Entry* entry) {
    std::string rest;
    // After the stamp come " [" at 0, five level characters at 2 to 6, "] [t" at 7 to 10, and the
    // thread digits from 11. For " [INFO ] [t123] hi", the closing "] " is found at 14, the id is
    // 123 and the message is "hi".
    if (!afterStamp(line, &rest) || rest.size() < 9 || rest.compare(0, 2, " [") != 0 || rest.compare(7, 4, "] [t") != 0)
        return false;
    entry->level = rest.substr(2, 5);
    const size_t close = rest.find("] ", 11);
    // A closing bracket right at 11 means there are no digits.
    if (close == std::string::npos || close == 11) return false;
    const std::string digits = rest.substr(11, close - 11);
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    entry->thread = std::stoul(digits);
    entry->message = rest.substr(close + 2);
    return true;
}

TEST(Log, HeaderBlockAndLineFormat) {
    ot::test::TempFolder tmp;
    // logOpen is expected to create every missing folder down to Library/Logs.
    const std::string home = tmp.file("home/user");  // neither folder exists yet
    const pid_t pid = runInChild([&] {
        ::setenv("HOME", home.c_str(), 1);
        ot::logOpen("0.5.3 (Probe)");
        ot::logWrite(ot::kLogInfo, "Wert %d und %s", 42, "Text");
        ot::logOpen("zweimal");  // already open: no second header
        ot::logWrite(ot::kLogError, "zwei\nZeilen");
        // A second close must do nothing, and opening after a close writes a new header block.
        ot::logClose();
        ot::logClose();
        ot::logOpen("0.5.3 (wieder)");
        ot::logClose();
        // The child's exit code carries the path check back to the parent.
        return ot::logPath() == home + "/Library/Logs/orbiterra.log" ? 0 : 1;
    });

    const std::string folder = home + "/Library/Logs";
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // 0755 follows from the child's umask of 022.
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    const std::vector<std::string> lines = readLines(folder + "/orbiterra.log");
    const std::string id = std::to_string(pid);  // the main thread's id is the process id
    // Each row: whether the line starts with a time stamp, and the text after it.
    const std::vector<std::pair<bool, std::string>> want{
        {false, ""},
        {false, kRule},
        {true, "  Orbiterra 0.5.3 (Probe) geladen  (pid " + id + ")"},
        {true, " [INFO ] [t" + id + "] Wert 42 und Text"},
        {true, " [ERROR] [t" + id + "] zwei"},
        {false, "Zeilen"},
        {false, ""},
        {false, kRule},
        {true, "  Orbiterra 0.5.3 (wieder) geladen  (pid " + id + ")"},
    };
    // A newline inside the message format itself is written through, which leaves "Zeilen" as a
    // line without a stamp.
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        std::string rest;
        if (want[i].first) {
            ASSERT_TRUE(afterStamp(lines[i], &rest)) << lines[i];
        } else {
            rest = lines[i];
        }
        EXPECT_EQ(rest, want[i].second);
    }
}

TEST(Log, WriteBeforeOpenHasNoHeaderAndThePathOutlivesHome) {
    ot::test::TempFolder tmp;
    const std::string first = tmp.file("first");
    const std::string second = tmp.file("second");
    runInChild([&] {
        ::setenv("HOME", first.c_str(), 1);
        // This write comes before any open and opens the file itself, so the later logOpen adds no
        // header.
        ot::logWrite(ot::kLogWarn, "ohne Kopf");
        ot::logOpen("0.5.3");
        ot::logClose();
        ::setenv("HOME", second.c_str(), 1);
        // The path was fixed under the first HOME, so this line lands there even after a close and
        // a new HOME.
        ot::logWrite(ot::kLogInfo, "noch hier");
        return 0;
    });
    const std::vector<std::string> lines = readLines(first + "/Library/Logs/orbiterra.log");
    ASSERT_EQ(lines.size(), 2u);
    Entry entry;
    ASSERT_TRUE(parseEntry(lines[0], &entry)) << lines[0];
    EXPECT_EQ(entry.level, "WARN ");
    EXPECT_EQ(entry.message, "ohne Kopf");
    ASSERT_TRUE(parseEntry(lines[1], &entry)) << lines[1];
    EXPECT_EQ(entry.level, "INFO ");
    EXPECT_EQ(entry.message, "noch hier");
    // Nothing may have been created under the second HOME.
    EXPECT_FALSE(std::filesystem::exists(second));
}

TEST(Log, WithoutAnAbsoluteHomeTheSharedFileIsUsed) {
    ot::test::TempFolder tmp;
    // "(unset)" stands for removing HOME; the empty, relative and "./" values are not absolute
    // either.
    for (const char* home : {"(unset)", "", "relative/home", "./"}) {
        SCOPED_TRACE(home);
        runInChild([&] {
            // A relative HOME would otherwise resolve against the working folder.
            if (::chdir(tmp.path().c_str()) != 0) return 2;
            if (std::string(home) == "(unset)")
                ::unsetenv("HOME");
            else
                ::setenv("HOME", home, 1);
            return ot::logPath() == "/tmp/orbiterra.log" ? 0 : 1;
        });
        // Nothing may appear in the working folder, where a relative HOME would have pointed.
        EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
    }
}

TEST(Log, OnlyARegularFileAtThePathIsWritten) {
    ot::test::TempFolder tmp;
    const std::string home = tmp.file("home");
    const std::string file = home + "/Library/Logs/orbiterra.log";
    std::filesystem::create_directories(home + "/Library/Logs");
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    // With a reader at the other end a FIFO opens, and the log would pour into it; without
    // one, a blocking open would never return.
    const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    runInChild([&] {
        ::setenv("HOME", home.c_str(), 1);
        ot::logOpen("0.5.3");
        ot::logWrite(ot::kLogInfo, "nicht in die Leitung");
        return 0;
    });
    char byte = 0;
    // A read returning 0 means end of file: no byte arrived, and the child no longer holds a write
    // end.
    EXPECT_EQ(::read(reader, &byte, 1), 0) << "the log went into the FIFO";
    ::close(reader);

    const std::string linkTarget = tmp.file("target.log");
    const std::string link = tmp.file("link.log");
    ASSERT_EQ(::symlink(linkTarget.c_str(), link.c_str()), 0);
    // A character device, a symbolic link and a folder are each refused in both modes.
    for (const std::string& path : {std::string("/dev/null"), link, tmp.path()}) {
        SCOPED_TRACE(path);
        for (const bool shared : {false, true}) EXPECT_EQ(ot::logdetail::openLogFile(path, shared), nullptr);
    }
    // Opening through the link must not create its target.
    EXPECT_FALSE(std::filesystem::exists(linkTarget));
}

TEST(Log, SharedFolderFileOfAnotherUserIsNotUsed) {
    // Only root may hand a file to another user.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    ot::test::TempFolder tmp;
    const std::string planted = tmp.file("orbiterra.log");
    std::ofstream(planted) << "";
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);
    // In the shared folder, a file owned by another user is refused even though everyone may write
    // it.
    EXPECT_EQ(ot::logdetail::openLogFile(planted, true), nullptr);
    // In the user's own folder the owner is whoever the user let in.
    std::FILE* own = ot::logdetail::openLogFile(planted, false);
    EXPECT_NE(own, nullptr);
    if (own) std::fclose(own);
}

TEST(Log, StaysSilentWhileTheFileCannotOpenThenTriesAgain) {
    ot::test::TempFolder tmp;
    const std::string home = tmp.file("home");
    const std::string file = home + "/Library/Logs/orbiterra.log";
    // While a folder occupies the file's path, opening fails, and the header and the first line
    // are lost without stopping the child.
    std::filesystem::create_directories(file);  // a folder where the file should be
    runInChild([&] {
        ::setenv("HOME", home.c_str(), 1);
        ot::logOpen("0.5.3");
        ot::logWrite(ot::kLogInfo, "verloren");
        if (::rmdir(file.c_str()) != 0) return 2;
        // Once the folder is gone, the next write opens the file.
        ot::logWrite(ot::kLogInfo, "angekommen");
        ot::logOpen("0.5.3");  // already open now: no header
        return 0;
    });
    const std::vector<std::string> lines = readLines(file);
    // Only "angekommen" arrives: neither the lost header, the lost line nor a second header
    // appears.
    ASSERT_EQ(lines.size(), 1u);
    Entry entry;
    ASSERT_TRUE(parseEntry(lines[0], &entry)) << lines[0];
    EXPECT_EQ(entry.message, "angekommen");
}

TEST(Log, ThreadsWriteWholeLines) {
    ot::test::TempFolder tmp;
    const std::string home = tmp.file("home");
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    runInChild([&] {
        ::setenv("HOME", home.c_str(), 1);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < kLines; ++i) ot::logWrite(ot::kLogInfo, "Faden %d Zeile %d ende", t, i);
            });
        }
        for (std::thread& th : threads) th.join();
        return 0;
    });
    const std::vector<std::string> lines = readLines(home + "/Library/Logs/orbiterra.log");
    ASSERT_EQ(lines.size(), size_t{kThreads * kLines});
    std::set<unsigned long> ids;
    std::vector<int> next(kThreads, 0);
    for (const std::string& text : lines) {
        Entry entry;
        ASSERT_TRUE(parseEntry(text, &entry)) << text;
        ids.insert(entry.thread);
        int t = -1, i = -1, end = 0;
        // sscanf does not count %n, so 2 means both numbers were read, and end must reach the
        // message length so that nothing trails "ende".
        ASSERT_EQ(std::sscanf(entry.message.c_str(), "Faden %d Zeile %d ende%n", &t, &i, &end), 2) << text;
        ASSERT_EQ(static_cast<size_t>(end), entry.message.size()) << text;
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(i, next[t]++);  // each thread's lines in its own order
    }
    // Four distinct ids show that each thread logs under its own id.
    EXPECT_EQ(ids.size(), size_t{kThreads});
}

TEST(Log, StampTruncatesMilliseconds) {
    struct tm local {};
    local.tm_year = 2025 - 1900;
    // tm_mon counts from 0, so 2 is March, and tm_isdst -1 lets mktime work out daylight saving,
    // so the stamp shows the same local time.
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    // 42999 microseconds are 42.999 ms and must show as 042, not 043.
    const timeval time{std::mktime(&local), 42999};
    EXPECT_EQ(ot::logdetail::formatStamp(time), "2025-03-07 14:05:09.042");
}

TEST(Log, SharedFolderFileIsNotOpenedThroughALink) {
    ot::test::TempFolder tmp;
    const std::string target = tmp.file("victim");
    const std::string link = tmp.file("orbiterra.log");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // In shared mode a symbolic link is refused, and its target is not created.
    EXPECT_EQ(ot::logdetail::openLogFile(link, true), nullptr);
    EXPECT_FALSE(std::filesystem::exists(target));

    const std::string plain = tmp.file("plain.log");
    // Opening the same file twice in shared mode appends, so both lines remain.
    for (const char* text : {"eins\n", "zwei\n"}) {
        std::FILE* file = ot::logdetail::openLogFile(plain, true);
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
    }
    EXPECT_EQ(readLines(plain), (std::vector<std::string>{"eins", "zwei"}));
    struct stat st {};
    ASSERT_EQ(::stat(plain.c_str(), &st), 0);
    // umask(umask(0)) reads the current mask and puts it back; the new file must get 0644 under
    // that mask.
    EXPECT_EQ(st.st_mode & 0777, 0644u & ~static_cast<unsigned>(::umask(::umask(0))));
}

}  // namespace

namespace {

// The format attribute lets the compiler check the arguments as it does for printf.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // formatMessage reads the arguments through the va_list, which is ended only after it returns.
    std::string text = ot::logdetail::formatMessage(format, args);
    va_end(args);
    return text;
}

template <typename... Values>
std::string printed(const char* format, Values... values) {
    // 512 bytes hold every expansion used below.
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}  // namespace

TEST(Log, NumbersAreFormattedAsPrintfDoes) {
// Each use compares formatMessage with snprintf for the same format and values.
#define EXPECT_AS_PRINTF(format, ...) EXPECT_EQ(formatted(format, __VA_ARGS__), printed(format, __VA_ARGS__)) << format
    EXPECT_AS_PRINTF("%d|%5d|%-5d|%05d|%+d|%i", 42, -7, 3, 12, 9, -2147483647 - 1);
    EXPECT_AS_PRINTF("%zu %lu %llu %x %X %#o %hhu %hd", size_t{1} << 40, 4000000000ul, 18446744073709551615ull, 255u,
                     0xABCu, 8u, 300, 70000);
    EXPECT_AS_PRINTF("%.3f %10.2f %g %e %.1f %Lf", 1.0 / 3, -2.5, 1e-7, 12345.678, 0.05, 2.5L);
    EXPECT_AS_PRINTF("%*d|%-*d|%.*f|%.*s|%*s|", 6, 42, -6, 42, 2, 3.14159, 3, "abcdef", 5, "ab");
    EXPECT_AS_PRINTF("%.*f", -1, 2.5);  // a negative precision counts as none
    EXPECT_AS_PRINTF("100%% %s %c %5.2s|", "Rom", 'x', "Paris");
    EXPECT_AS_PRINTF("%jd %td %zd %p", intmax_t{-5}, ptrdiff_t{7}, ssize_t{-3}, static_cast<void*>(nullptr));
#undef EXPECT_AS_PRINTF
    EXPECT_EQ(formatted("ohne Werte: zwei\nZeilen\t"), "ohne Werte: zwei\nZeilen\t");  // our own text as it is
}

TEST(Log, TextValuesHaveTheirControlCharactersEscaped) {
    const struct {
        const char* what;
        std::string value;
        std::string logged;
    } cases[] = {
        {"forged line", "Rom\n2025-03-07 14:05:09.042 [ERROR] [t1] gefälscht",
         "Rom\\n2025-03-07 14:05:09.042 [ERROR] [t1] gefälscht"},
        {"terminal escape", "\x1b[2J\x1b]0;Titel\x07", "\\x1B[2J\\x1B]0;Titel\\x07"},
        {"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
        {"DEL", std::string("x\x7f", 2), "x\\x7F"},
        {"C1 control in UTF-8", "a\xc2\x9b" "2Jb\xc2\x85", "a\\u009B2Jb\\u0085"},
        {"letters beyond ASCII stay", "Zürich – Москва ✈ \xc2\xa0", "Zürich – Москва ✈ \xc2\xa0"},
        {"backslash stays", "C:\\Karten", "C:\\Karten"},
        {"broken UTF-8 carries no control along", "\xe2\n[ERROR]\xf0\x9f\x1b", "\xe2\\n[ERROR]\xf0\x9f\\x1B"},
    };
    // escapedValue and a %s value inside formatMessage must escape in the same way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ot::logdetail::escapedValue(c.value), c.logged);
        EXPECT_EQ(formatted("Kamerafahrt '%s' -> '%s'", c.value.c_str(), "Paris"),
                  "Kamerafahrt '" + c.logged + "' -> 'Paris'");
    }
    // %c values are escaped too: a newline becomes \n and a zero byte \x00.
    EXPECT_EQ(formatted("%c|%c", '\n', 0), "\\n|\\x00");
}

TEST(Log, LongTextValuesAreCut) {
    const std::string big(120 * 1024, 'x');
    // The marker gives the value's original length: 120 × 1024 = 122880 bytes.
    const std::string bigCut = std::string(ot::logdetail::kMaxValueBytes, 'x') + "… (gekürzt, 122880 Bytes)";
    // The text after a cut value keeps its place.
    EXPECT_EQ(formatted("Kamerafahrt '%s' -> '%s': nicht gefunden", big.c_str(), big.c_str()),
              "Kamerafahrt '" + bigCut + "' -> '" + bigCut + "': nicht gefunden");
    // A value of 1024 bytes is kept whole.
    EXPECT_EQ(ot::logdetail::escapedValue(std::string(1024, 'y')), std::string(1024, 'y'));
    // Never half a character: 1 + 511 × 2 bytes fit, the 512th "ä" would end at byte 1025.
    std::string umlauts = "x";
    for (int i = 0; i < 600; ++i) umlauts += "ä";
    std::string umlautsCut = "x";
    for (int i = 0; i < 511; ++i) umlautsCut += "ä";
    EXPECT_EQ(ot::logdetail::escapedValue(umlauts), umlautsCut + "… (gekürzt, 1201 Bytes)");
    // Escapes count with their written length: 256 escapes of four bytes fill the line's share.
    EXPECT_EQ(ot::logdetail::escapedValue(std::string(300, '\x1b')).substr(1020),
              "\\x1B… (gekürzt, 300 Bytes)");
}

TEST(Log, AValueCannotForgeALineInTheFile) {
    ot::test::TempFolder tmp;
    const std::string home = tmp.file("home");
    const std::string big(120 * 1024, 'z');
    runInChild([&] {
        ::setenv("HOME", home.c_str(), 1);
        for (int frame = 0; frame < 20; ++frame)
            ot::logWrite(ot::kLogWarn, "render: Kamerafahrt '%s' -> '%s': nicht gefunden",
                         "Rom\n2025-03-07 14:05:09.042 [ERROR] [t1] gefälscht\x1b[2J", big.c_str());
        return 0;
    });
    const std::string file = home + "/Library/Logs/orbiterra.log";
    const std::vector<std::string> lines = readLines(file);
    // Exactly 20 lines show that the embedded newline never split a line.
    ASSERT_EQ(lines.size(), 20u);
    for (const std::string& line : lines) {
        Entry entry;
        ASSERT_TRUE(parseEntry(line, &entry)) << line.substr(0, 200);
        EXPECT_EQ(entry.level, "WARN ");
        // No raw escape byte may reach the file.
        EXPECT_EQ(entry.message.find('\x1b'), std::string::npos);
        EXPECT_EQ(entry.message.rfind("render: Kamerafahrt 'Rom\\n2025-03-07 14:05:09.042 [ERROR]", 0), 0u);
    }
    // Twenty frames of two long values stay far below what the values themselves would fill.
    EXPECT_LT(std::filesystem::file_size(file), 20u * 2 * 1024 + 20u * 300);
}

TEST(Log, SharedFolderFileWithAnotherNameIsNotUsed) {
    ot::test::TempFolder tmp;
    const std::string victim = tmp.file("victim.txt");
    std::ofstream(victim) << "eigener Inhalt\n";
    const std::string planted = tmp.file("orbiterra.log");
    // The hard link gives the other file's content a second name in this folder.
    ASSERT_EQ(::link(victim.c_str(), planted.c_str()), 0);
    // A file with more than one name is refused in shared mode, and the other file's content stays
    // unchanged.
    EXPECT_EQ(ot::logdetail::openLogFile(planted, true), nullptr);
    EXPECT_EQ(readLines(victim), std::vector<std::string>{"eigener Inhalt"});
    // Once the other name is gone the file is ours alone again.
    ASSERT_EQ(::unlink(victim.c_str()), 0);
    // After unlink only one name remains, so the file opens.
    std::FILE* file = ot::logdetail::openLogFile(planted, true);
    EXPECT_NE(file, nullptr);
    if (file) std::fclose(file);
}
