/*
 * Checks readRegularFile and checkRegularFile. A regular file within the byte limit is read whole,
 * while a file too large, a FIFO, a device, a folder or a missing path gives false and a message
 * naming the path, and leaves the output text as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "regular_file.hpp"
#include "temp_folder.hpp"

namespace {

TEST(RegularFile, ReadsARegularFileUpToItsLimit) {
    ot::test::TempFolder tmp;
    const std::string four = tmp.write("four.txt", {'a', 'b', 'c', 'd'});
    std::string text;
    std::string error;
    ASSERT_TRUE(ot::tool::readRegularFile(four, 4, &text, &error)) << error;
    EXPECT_EQ(text, "abcd");
    EXPECT_TRUE(ot::tool::checkRegularFile(four, &error));
    // Four bytes against a limit of 3 fails; text still holds what the read before put there.
    EXPECT_FALSE(ot::tool::readRegularFile(four, 3, &text, &error));
    EXPECT_EQ(error, "Datei zu gross (hoechstens 3 Bytes): " + four);
    EXPECT_EQ(text, "abcd");  // left alone
}

// A FIFO without a writer would hold a plain open() for ever; /dev/zero never ends.
TEST(RegularFile, RefusesWhatIsNoRegularFileWithoutReadingIt) {
    ot::test::TempFolder tmp;
    const std::string fifo = tmp.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {fifo, "Keine reguläre Datei: " + fifo},
        {"/dev/zero", "Keine reguläre Datei: /dev/zero"},
        {tmp.path(), "Keine reguläre Datei: " + tmp.path()},
        {tmp.file("none"), "Datei nicht gefunden: " + tmp.file("none")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text = "kept";
        std::string error;
        // A limit of 1 MiB makes sure the refusal comes from the kind of file, not from its size.
        EXPECT_FALSE(ot::tool::readRegularFile(c.path, 1 << 20, &text, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(text, "kept");
        EXPECT_FALSE(ot::tool::checkRegularFile(c.path, &error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
