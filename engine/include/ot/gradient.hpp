#pragma once

#include <cstdint>
#include <vector>

#include "ot/geometry2d.hpp"

namespace ot {

// A linear or radial gradient with pad extension. Colours are 32-bit non-premultiplied ARGB
// (0xAARRGGBB), as made by toBl. The geometry is in user space; the transform, when set, maps
// the gradient's own space into user space.
class Gradient {
 public:
  enum class Kind : uint8_t { Linear, Radial };

  struct Stop {
    double offset = 0.0;
    uint32_t argb = 0;
  };

  static Gradient linear(double x0, double y0, double x1, double y1);
  // Radial from the focal point (fx, fy) to the circle of radius r about (cx, cy).
  static Gradient radial(double cx, double cy, double r);
  static Gradient radial(double cx, double cy, double fx, double fy, double r);

  // Offsets are clamped to 0..1; a non-finite offset is dropped. Stops keep the order they were added in.
  void addStop(double offset, uint32_t argb);
  void setTransform(const Matrix2D& m) { transform_ = m; }

  Kind kind() const { return kind_; }
  // Linear: x0, y0, x1, y1. Radial: cx, cy, fx, fy, r.
  const double* values() const { return values_; }
  const std::vector<Stop>& stops() const { return stops_; }
  const Matrix2D& transform() const { return transform_; }

 private:
  Kind kind_ = Kind::Linear;
  double values_[5] = {0, 0, 0, 0, 0};
  std::vector<Stop> stops_;
  Matrix2D transform_;
};

}  // namespace ot
