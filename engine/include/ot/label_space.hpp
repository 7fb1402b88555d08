#pragma once
// The screen space taken on one frame by everything that must not be written over: the texts of
// every text layer, the place dots beside them and the panels (navigation cards, information box,
// credits line). One list serves the whole frame, so a country name, a place, a regional name and
// a station name never land on each other; each layer asks it before it places a text and adds
// the text's box once it keeps it.

#include <string>
#include <string_view>
#include <vector>

#include "ot/geometry2d.hpp"

namespace ot {

class Projector;
struct View;

enum class TakenKind { Text, Dot, Panel };

struct TakenBox {
  Box box;
  TakenKind kind = TakenKind::Text;
  std::string text;  // the text written there; empty for dots and panels
  Vec2 anchor;       // the map point the text names
};

class LabelSpace {
 public:
  // Whether `box` touches or overlaps nothing taken (boxes that share an edge count as touching).
  bool isFree(const Box& box) const;
  void take(const Box& box, TakenKind kind, std::string text = {}, Vec2 anchor = {});
  // Whether a text of the same name, in capitals or not, already names a point within `radius`
  // pixels of `anchor`.
  bool sameNameNear(std::string_view text, Vec2 anchor, double radius) const;
  // The boxes taken so far, in the order they were taken.
  std::vector<Box> boxes() const;
  const std::vector<TakenBox>& taken() const { return taken_; }

 private:
  std::vector<TakenBox> taken_;
};

// The move that brings `box` inside the frame of `width` × `height` pixels less `margin` on every
// side; (0, 0) when it already lies inside. False when the box is larger than that frame.
bool moveInside(const Box& box, double width, double height, double margin, Vec2* shift);

// A short move that takes `box` off the taken boxes it touches, keeping `margin` clear of every
// taken box and inside the view's frame: at most half the box's width sideways and one and a half
// times its height up or down, so a label stays by the point it names. False when no such move
// exists.
bool stepAside(const LabelSpace& space, const Box& box, const View& view, double margin, Vec2* shift);

// Whether the whole box lies on the visible map: on the globe inside its rim, so that no name
// hangs off the disc; on a flat map always.
bool insideGlobe(const Projector& projector, const Box& box);

inline Box shifted(const Box& b, Vec2 d) { return {b.x0 + d.x, b.y0 + d.y, b.x1 + d.x, b.y1 + d.y}; }

}  // namespace ot
