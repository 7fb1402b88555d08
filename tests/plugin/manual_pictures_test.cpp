// The manual's pictures against the build: scripts/handbuch-bilder renders every map picture anew
// through the staged bundle, and each must match the committed one. The committed pictures carry a
// reduced, dithered palette and edges may be smoothed a little differently, so the pictures are
// compared as means of 4 x 4 pixel blocks, and a picture may differ in a few blocks only.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // premultiplied by alpha, so transparent pixels compare equal
};

bool readPng(const fs::path& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) return false;
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) picture.rgba[i + c] = static_cast<unsigned char>(picture.rgba[i + c] * picture.rgba[i + 3] / 255);
    return true;
}

constexpr int kBlock = 4;
constexpr double kBlockTolerance = 16.0;  // levels of 255, in any channel of a block's mean
constexpr double kMostBlocksApart = 0.005;

// The share of blocks whose means differ by more than the tolerance.
double blocksApart(const Picture& a, const Picture& b) {
    const int columns = a.width / kBlock, rows = a.height / kBlock;
    int apart = 0;
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < columns; ++bx) {
            double sum[2][4] = {};
            for (int y = by * kBlock; y < (by + 1) * kBlock; ++y) {
                for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
                    const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 4;
                    for (int c = 0; c < 4; ++c) {
                        sum[0][c] += a.rgba[at + c];
                        sum[1][c] += b.rgba[at + c];
                    }
                }
            }
            double worst = 0.0;
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(sum[0][c] - sum[1][c]) / (kBlock * kBlock));
            if (worst > kBlockTolerance) ++apart;
        }
    }
    return static_cast<double>(apart) / (columns * rows);
}

TEST(ManualPictures, BlockComparisonSeesChangesButNotNoise) {
    Picture base;
    base.width = 64;
    base.height = 32;
    base.rgba.assign(64 * 32 * 4, 0);
    for (std::size_t i = 0; i < base.rgba.size(); i += 4) base.rgba[i] = base.rgba[i + 3] = 200;
    Picture noisy = base;  // dithering: single pixels a palette step away
    for (std::size_t i = 0; i < noisy.rgba.size(); i += 12) noisy.rgba[i] = 230;
    EXPECT_EQ(blocksApart(base, noisy), 0.0);
    Picture moved = base;  // a shape of 8 x 8 pixels in another colour
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x) moved.rgba[(static_cast<std::size_t>(y) * 64 + x) * 4 + 2] = 200;
    EXPECT_NEAR(blocksApart(base, moved), 4.0 / 128.0, 1e-9);
}

TEST(ManualPictures, TheCommittedPicturesMatchTheBuild) {
    const fs::path source = ORBITERRA_SOURCE_ROOT;
    const fs::path out = fs::path(::testing::TempDir()) / ("manual-pictures-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string command = "'" + (source / "scripts/handbuch-bilder").string() + "' '" ORBITERRA_BINARY_DIR "' --out '" +
                                out.string() + "' --raw --maps-only --jobs 2 >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    int compared = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        Picture rendered, committed;
        ASSERT_TRUE(readPng(entry.path(), rendered));
        ASSERT_TRUE(readPng(source / "docs/handbuch" / name, committed)) << "no committed picture " << name;
        ASSERT_EQ(rendered.width, committed.width);
        ASSERT_EQ(rendered.height, committed.height);
        const double apart = blocksApart(rendered, committed);
        EXPECT_LE(apart, kMostBlocksApart) << name << " differs in " << apart * 100
                                           << " % of its blocks: scripts/handbuch-bilder " ORBITERRA_BINARY_DIR
                                              " remakes the pictures";
        ++compared;
    }
    // Every picture of the manual but the window's, which its own tests show.
    EXPECT_EQ(compared, 44);
    fs::remove_all(out);
}

}  // namespace
