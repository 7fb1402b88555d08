// The core of a crowded line: each centre the spans hold lies within the core of a piece, the
// inside of a zigzag is held whichever way it slants and in whatever order its legs come, and a
// piece is quiet only over rows where every centre within its reach is held.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "gfx/dense_core.hpp"

namespace ot {
namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 200;
constexpr double kCore = 0.25;
constexpr double kReach = 1.25;

// Legs up and down between two parallel lines, `spacing` apart along them, turned by `degrees`
// about the area's centre.
std::vector<LinePiece> zigzag(int legs, double spacing, double degrees) {
  const double turn = degrees * std::numbers::pi / 180.0;
  const auto place = [&](double x, double y) {
    const double cx = x - kWidth / 2.0;
    const double cy = y - kHeight / 2.0;
    return std::pair<double, double>{kWidth / 2.0 + cx * std::cos(turn) - cy * std::sin(turn),
                                     kHeight / 2.0 + cx * std::sin(turn) + cy * std::cos(turn)};
  };
  std::vector<LinePiece> pieces;
  for (int i = 0; i < legs; ++i) {
    const auto [ax, ay] = place(70.0 + spacing * i, i % 2 ? 160.0 : 40.0);
    const auto [bx, by] = place(70.0 + spacing * (i + 1), i % 2 ? 40.0 : 160.0);
    pieces.push_back(LinePiece{ax, ay, bx, by});
  }
  return pieces;
}

double distanceToPiece(const LinePiece& piece, double x, double y) {
  const double dx = piece.bx - piece.ax;
  const double dy = piece.by - piece.ay;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0.0 ? std::clamp(((x - piece.ax) * dx + (y - piece.ay) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(x - piece.ax - t * dx, y - piece.ay - t * dy);
}

// Per pixel, whether the spans hold it.
std::vector<char> held(const std::vector<CoreSpan>& spans) {
  std::vector<char> held(static_cast<std::size_t>(kWidth) * kHeight, 0);
  for (const CoreSpan& span : spans) {
    EXPECT_TRUE(span.row >= 0 && span.row < kHeight);
    EXPECT_TRUE(span.first >= 0 && span.last < kWidth && span.first <= span.last);
    for (int c = span.first; c <= span.last; ++c) held[static_cast<std::size_t>(span.row) * kWidth + c] = 1;
  }
  return held;
}

struct Case {
  const char* what;
  std::vector<LinePiece> pieces;
  // Of the pixels whose centres lie well inside the zigzag, the part the spans must hold; none
  // when negative (legs whose neighbours cross a row farther apart than twice the core are left
  // to be measured).
  double insideHeld;
  // Whether all but the outer legs are quiet over their rows, as along an upright zigzag.
  bool quietWithin = false;
};

std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"upright", zigzag(300, 0.15, 0.0), 1.0, true});
  all.push_back({"slanting, ends at heights that move along it", zigzag(300, 0.15, 30.0), 1.0});
  all.push_back({"at 45 degrees", zigzag(300, 0.15, 45.0), 1.0});
  all.push_back({"nearly level", zigzag(300, 0.15, 75.0), -1.0});
  std::vector<LinePiece> backwards = zigzag(300, 0.15, 12.0);
  std::reverse(backwards.begin(), backwards.end());
  all.push_back({"drawn backwards", backwards, 1.0});
  // The same legs in a shuffled order: the chains are found however the line comes.
  std::vector<LinePiece> shuffled = zigzag(300, 0.15, -20.0);
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  all.push_back({"in no order", shuffled, 1.0});
  // Legs too far apart to hold the centres between them: nothing is held there.
  all.push_back({"sparse", zigzag(40, 2.0, 0.0), 0.0});
  return all;
}

TEST(DenseCore, EveryCentreHeldLiesWithinTheCoreOfAPiece) {
  CoreSpans core;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const std::vector<char> pixels = held(core.find(c.pieces, 0, kHeight, kWidth, kCore, kReach));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (!pixels[static_cast<std::size_t>(y) * kWidth + x]) continue;
        double nearest = 1e9;
        for (const LinePiece& piece : c.pieces) nearest = std::min(nearest, distanceToPiece(piece, x + 0.5, y + 0.5));
        ASSERT_LE(nearest, kCore) << "pixel " << x << "," << y;
      }
    }
  }
}

TEST(DenseCore, TheInsideOfAZigzagIsHeldWhicheverWayItSlants) {
  CoreSpans core;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const std::vector<char> pixels = held(core.find(c.pieces, 0, kHeight, kWidth, kCore, kReach));
    // Centres nearer than a third of the core to a piece, and at least two pixels inside from the
    // zigzag's first and last legs and its turns, as the turned legs' outline gives them.
    int inside = 0;
    int heldInside = 0;
    const LinePiece& first = c.pieces.front();
    const LinePiece& last = c.pieces.back();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        double nearest = 1e9;
        for (const LinePiece& piece : c.pieces) nearest = std::min(nearest, distanceToPiece(piece, x + 0.5, y + 0.5));
        if (nearest > kCore / 3.0) continue;
        if (std::min(distanceToPiece(first, x + 0.5, y + 0.5), distanceToPiece(last, x + 0.5, y + 0.5)) < 2.0) continue;
        bool nearTurn = false;
        for (const LinePiece& piece : c.pieces)
          nearTurn = nearTurn || std::hypot(piece.ax - x - 0.5, piece.ay - y - 0.5) < 2.0;
        if (nearTurn) continue;
        ++inside;
        heldInside += pixels[static_cast<std::size_t>(y) * kWidth + x];
      }
    }
    if (c.insideHeld < 0.0) continue;
    if (c.insideHeld == 0.0) {
      EXPECT_EQ(heldInside, 0);
    } else {
      ASSERT_GT(inside, 100);
      EXPECT_GE(heldInside, c.insideHeld * inside) << heldInside << " of " << inside;
    }
  }
}

TEST(DenseCore, APieceIsQuietOnlyWhereAllItReachesIsHeld) {
  CoreSpans core;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const std::vector<char> pixels = held(core.find(c.pieces, 0, kHeight, kWidth, kCore, kReach));
    const std::vector<RowRange>& quiet = core.quietRows();
    ASSERT_EQ(quiet.size(), c.pieces.size());
    int quietRows = 0;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      const LinePiece& piece = c.pieces[i];
      for (int row = std::max(0, quiet[i].from); row <= std::min(kHeight - 1, quiet[i].to); ++row) {
        ++quietRows;
        for (int x = 0; x < kWidth; ++x) {
          // Within reach across the piece's line: the distance to the line, not to its ends.
          const double dx = piece.bx - piece.ax;
          const double dy = piece.by - piece.ay;
          const double across = std::fabs((x + 0.5 - piece.ax) * dy - (row + 0.5 - piece.ay) * dx) / std::hypot(dx, dy);
          if (across >= kReach) continue;
          ASSERT_TRUE(pixels[static_cast<std::size_t>(row) * kWidth + x])
              << "piece " << i << " quiet in row " << row << " reaches pixel " << x << ", not held";
        }
      }
    }
    if (c.quietWithin) {
      EXPECT_GT(quietRows, 250 * 100);
    }
  }
}

}  // namespace
}  // namespace ot
