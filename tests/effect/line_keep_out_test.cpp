// The squares a regional name keeps off along the route line.
#include "instance/line_keep_out.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

bool covered(const std::vector<ot::Box>& boxes, double x, double y) {
    for (const ot::Box& b : boxes)
        if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) return true;
    return false;
}

// n points zigzagging between the top and the bottom of the frame, left to right.
std::vector<ot::Vec2> zigzag(int n, int width, int height) {
    std::vector<ot::Vec2> line;
    for (int i = 0; i < n; ++i) line.push_back({width * (i + 0.5) / n, i % 2 ? height - 3.0 : 3.0});
    return line;
}

TEST(LineKeepOut, SquaresAHalfSideApartAlongAnOrdinaryLine) {
    // 20 px at a half side of 5: four steps, the shared corner twice.
    const std::vector<ot::Box> boxes = frame::boxesAlong({{10, 10}, {30, 10}, {30, 15}}, 5, 320, 180);
    const std::vector<ot::Vec2> centres = {{10, 10}, {15, 10}, {20, 10}, {25, 10}, {30, 10}, {30, 10}, {30, 15}};
    ASSERT_EQ(boxes.size(), centres.size());
    for (size_t i = 0; i < centres.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(boxes[i].x0, centres[i].x - 5);
        EXPECT_DOUBLE_EQ(boxes[i].y0, centres[i].y - 5);
        EXPECT_DOUBLE_EQ(boxes[i].x1, centres[i].x + 5);
        EXPECT_DOUBLE_EQ(boxes[i].y1, centres[i].y + 5);
    }
}

TEST(LineKeepOut, ALineFarBeyondTheFrameKeepsOnlyTheSquaresATextCanMeet) {
    // A leg 100,000 pixels long, almost all of it far right of a 320 × 180 frame.
    const std::vector<ot::Box> boxes = frame::boxesAlong({{100, 90}, {1e5, 90}}, 2, 320, 180);
    EXPECT_LT(boxes.size(), 2000u);
    for (double x = 100; x <= 320; x += 1) EXPECT_TRUE(covered(boxes, x, 90)) << x;
}

TEST(LineKeepOut, ALineCrowdingTheFrameKeepsItsGroundClearInFewBoxes) {
    struct Case {
        int points;
        double half;
    };
    for (const Case c : {Case{400, 2}, Case{4000, 2}, Case{4000, 6.5}}) {
        SCOPED_TRACE(testing::Message() << c.points << " points, half side " << c.half);
        const std::vector<ot::Vec2> line = zigzag(c.points, 320, 180);
        const std::vector<ot::Box> boxes = frame::boxesAlong(line, c.half, 320, 180);
        // At most a box per row of cells of the half side, and far fewer than squares along the legs.
        EXPECT_LE(boxes.size(), static_cast<size_t>(std::ceil(180 / c.half)));
        // Every square along the line, as far as it lies on the frame, is kept clear.
        for (size_t i = 1; i < line.size(); i += 7) {
            const ot::Vec2 a = line[i - 1];
            const ot::Vec2 b = line[i];
            for (double t = 0; t <= 1; t += 0.01) {
                const double x = a.x + t * (b.x - a.x);
                const double y = a.y + t * (b.y - a.y);
                for (double dx : {-c.half, 0.0, c.half})
                    for (double dy : {-c.half, 0.0, c.half}) {
                        const double px = std::clamp(x + dx, 0.0, 320.0);
                        const double py = std::clamp(y + dy, 0.0, 180.0);
                        ASSERT_TRUE(covered(boxes, px, py)) << px << " " << py;
                    }
            }
        }
    }
}

}  // namespace
