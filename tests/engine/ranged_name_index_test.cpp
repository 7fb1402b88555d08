// The index of names by their points: a query visits every name within reach of its point once,
// across the date line and near the poles, and few beyond it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "draw/world_names/ranged_name_index.hpp"

namespace ot::test {
namespace {

// A grid of points over the whole map, with some on and beside the date line and the poles.
std::vector<Vec2> gridPoints() {
  std::vector<Vec2> points;
  for (double lat = -88.7; lat < 90.0; lat += 3.3)
    for (double lon = -179.6; lon < 180.0; lon += 2.9) points.push_back({lon, lat});
  for (const Vec2 p : {Vec2{180.0, 0.0}, Vec2{-180.0, 1.0}, Vec2{179.99, -40.0}, Vec2{0.0, 90.0}, Vec2{10.0, -90.0}})
    points.push_back(p);
  return points;
}

double lonApart(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 360.0 - d);
}

struct Query {
  std::string name;
  Vec2 at;
  Vec2 reach;  // degrees of longitude and latitude
};

const Query kQueries[] = {
    {"middle", {10.0, 50.0}, {3.0, 2.0}},
    {"east of the date line", {179.5, 10.0}, {6.0, 4.0}},
    {"west of the date line", {-179.8, -60.0}, {2.5, 2.5}},
    {"by the north pole", {20.0, 88.0}, {40.0, 5.0}},
    {"by the south pole", {-100.0, -89.0}, {10.0, 3.0}},
    {"wide", {-30.0, 0.0}, {80.0, 40.0}},
};

// Every point ranged from scale 5000 on, every third with a larger box, every fifth growing.
struct Indexed {
  explicit Indexed(const std::vector<Vec2>& points) : slots(points) {}
  NameSlots slots;
  RangedNameIndex index{slots};
};

std::unique_ptr<Indexed> indexOf(const std::vector<Vec2>& points) {
  auto indexed = std::make_unique<Indexed>(points);
  RangedNameIndex& index = indexed->index;
  for (size_t i = 0; i < points.size(); ++i)
    index.add({points[i].x, points[i].y, 5000.0, 1e9, i % 3 == 0 ? Vec2{100.0, 30.0} : Vec2{20.0, 20.0}, static_cast<int>(i), -1}, i % 5 == 0);
  return indexed;
}

std::multiset<int> visited(const RangedNameIndex& index, const Query& q) {
  std::multiset<int> items;
  index.near(q.at.x, q.at.y, 5000.0, std::numeric_limits<int>::max(), [&](double, Vec2, bool) { return q.reach; },
             [&](const RangedName& name, bool) { items.insert(name.item); });
  return items;
}

TEST(RangedNameIndex, VisitsEveryNameWithinReachOnce) {
  const std::vector<Vec2> points = gridPoints();
  const auto indexed = indexOf(points);
  const RangedNameIndex& index = indexed->index;
  for (const Query& q : kQueries) {
    SCOPED_TRACE(q.name);
    const std::multiset<int> items = visited(index, q);
    for (size_t i = 0; i < points.size(); ++i) {
      if (std::fabs(points[i].y - q.at.y) <= q.reach.y && lonApart(points[i].x, q.at.x) <= q.reach.x)
        EXPECT_EQ(items.count(static_cast<int>(i)), 1u) << points[i].x << " " << points[i].y;
      else
        EXPECT_LE(items.count(static_cast<int>(i)), 1u);
    }
    // The names far beyond reach are left to the index, not to the visitor.
    if (q.reach.x < 10.0) {
      EXPECT_LT(items.size(), points.size() / 10);
    }
  }
}

// Names in a few columns only, beside the date line and on the prime meridian: the columns a
// query passes over as empty must not hide those across the line.
TEST(RangedNameIndex, SparseColumnsFindTheirNamesAcrossTheDateLine) {
  std::vector<Vec2> points;
  for (double lat = -30.0; lat <= 30.0; lat += 2.5)
    for (const double lon : {179.9, -179.9, 0.5}) points.push_back({lon, lat});
  const Query queries[] = {
      {"east of the line", {179.5, 10.0}, {1.0, 3.0}},
      {"west of the line", {-179.5, -20.0}, {1.0, 3.0}},
      {"on the meridian", {0.2, 0.0}, {1.0, 3.0}},
  };
  const auto indexed = indexOf(points);
  const RangedNameIndex& index = indexed->index;
  for (const Query& q : queries) {
    SCOPED_TRACE(q.name);
    const std::multiset<int> items = visited(index, q);
    size_t inReach = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      if (std::fabs(points[i].y - q.at.y) > q.reach.y || lonApart(points[i].x, q.at.x) > q.reach.x) continue;
      ++inReach;
      EXPECT_EQ(items.count(static_cast<int>(i)), 1u) << points[i].x << " " << points[i].y;
    }
    EXPECT_GE(inReach, 3u);
  }
}

// A group of few names is read whole, but only those within reach of the point are visited, across
// the date line too.
TEST(RangedNameIndex, FewNamesVisitedOnlyWithinReach) {
  const std::vector<Vec2> points = {{179.5, 10.0}, {-179.0, 11.0}, {-178.0, 8.5}, {178.2, 9.0}, {175.0, 10.0},
                                    {-174.0, 10.0}, {179.8, 14.5}, {-179.9, 5.0}, {0.0, 10.0}, {179.9, -10.0}};
  const auto indexed = indexOf(points);
  const RangedNameIndex& index = indexed->index;
  const Query q{"by the date line", {179.8, 10.0}, {2.5, 2.0}};
  const std::multiset<int> items = visited(index, q);
  const std::multiset<int> inReach = {0, 1, 2, 3};
  EXPECT_EQ(items, inReach);
}

}  // namespace
}  // namespace ot::test
