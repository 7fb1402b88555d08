#pragma once
// Whose land lies under a label: the countries' outlines as the frame shows them, projected the
// first time a label comes near them, measured along a few rows across the label's box.

#include <cstdint>
#include <vector>

#include "ot/geometry2d.hpp"

namespace ot {

class Projector;
struct CountryRecord;
struct Dataset;
struct View;

class LandUnderLabels {
 public:
  LandUnderLabels(const Dataset& data, const Projector& projector, const View& view);

  // Whether most of the land under `box` belongs to the record `self`. A box over no land at all
  // passes: no other country claims it.
  bool ownsMostOf(const Box& box, uint32_t self);

 private:
  struct Ring {
    std::vector<Vec2> points;
    Box bounds;
    bool hole = false;
  };
  // One copy of a record on the frame: its box there and, once asked for, its projected rings.
  struct Copy {
    uint32_t record = 0;
    double shift = 0.0;
    Box bounds;
    bool projected = false;
    std::vector<Ring> rings;
  };

  void findCopies();
  void project(Copy& copy);
  // The summed length of the copy's land along the rows across `box`.
  double lengthAlongRows(Copy& copy, const Box& box);

  const Dataset& data_;
  const Projector& projector_;
  const View& view_;
  bool copiesFound_ = false;
  std::vector<Copy> copies_;
  std::vector<double> crossings_;
};

}  // namespace ot
