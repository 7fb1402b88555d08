#pragma once
// Whose land lies under a label: the countries' outlines as the frame shows them, projected the
// first time a label comes near them, measured along a few rows across the label's box.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "draw/world_names/kept_globe_angles.hpp"
#include "ot/geometry2d.hpp"

namespace ot {

class Projector;
struct Dataset;
struct DecodedRings;
struct EdgeRuns;
struct GeoBox;
struct LonBandSpan;
struct View;

class LandUnderLabels {
 public:
  // `kept`, where given, keeps the globe's angles of the points projected for the next reading
  // around the same centre; this reading holds on to what it keeps, so it serves no other centre
  // while this lives.
  LandUnderLabels(const Dataset& data, const Projector& projector, const View& view, KeptGlobeAngles* kept = nullptr);

  // Whether most of the land under `box` belongs to the record `self`. A box over no land at all
  // passes: no other country claims it.
  bool ownsMostOf(const Box& box, uint32_t self);

 private:
  // A projected ring. Edge i runs from point i - 1 (the last for i = 0) to point i; the edges
  // that reach into strip k of the frame's rows are stripEdges[stripStart[k] .. stripStart[k + 1]),
  // sorted into strips only once the copy is asked for a second time.
  // On the globe with kept places, `kept` holds the points before the frame's centre is added.
  struct Ring {
    std::vector<Vec2> points;
    const KeptGlobeAngles::Offsets* kept = nullptr;
    Vec2 centre;
    Box bounds;
    std::vector<uint32_t> stripStart;
    std::vector<uint32_t> stripEdges;
    size_t size() const { return kept ? kept->points.size() : points.size(); }
    Vec2 at(size_t i) const {
      if (!kept) return points[i];
      const Vec2& p = kept->points[i];
      return {p.x + centre.x, p.y + centre.y};
    }
  };
  // One copy of a record on the frame (moved by a turn or not): its box there and, once asked
  // for, its rings on the frame, projected.
  struct Copy {
    uint32_t record = 0;
    double shift = 0.0;
    Box bounds;
    bool projected = false;
    int asked = 0;
    std::vector<Ring> rings;
  };

  struct Shares {
    double own = 0.0;
    double land = 0.0;
  };
  // The length of the record's own land and of all land along the rows across `box`.
  Shares sharesOf(const Box& box, uint32_t self);
  // Whether a box of degrees lies wholly above or below the frame on a plain map, whatever its
  // shift: then its screen box would not reach the frame.
  bool besideTheRows(const GeoBox& box) const;
  // Whether a box of degrees lies wholly beyond the cap of the globe around the frame's centre
  // within which every point the frame shows lies; false where no such cap is known.
  bool beyondTheCap(const GeoBox& box) const;
  // Whether a box of degrees moved east by `shift` lies wholly left or right of the frame on a
  // plain map, as its screen box would: then its rows need not be worked out.
  bool besideTheColumns(const GeoBox& box, double shift) const;
  // The screen box of a box of degrees moved east by `shift`; empty when no point projects. The
  // box is the ring `index`'s, or the record's `index` less the rings' count (its place in the
  // tables of boxes kept with the decoded rings).
  Box screenBounds(const GeoBox& box, size_t index, double shift) const;
  void findCopies();
  // The bands of longitude a copy on the frame reaches, on a plain map.
  LonBandSpan frameLonBands() const;
  // The bands of latitude and longitude that every record with a copy on the frame reaches: on a
  // plain map those of the rows and the columns, on the globe those of its cap. False where they
  // are not known.
  struct FrameBands;
  bool frameBands(FrameBands* bands) const;
  void project(Copy& copy);
  // Projects a ring's points into `out` (the finite ones, with their bounds); false when none lies
  // on the visible side.
  template <typename GeoPoint>
  bool projectRing(const GeoPoint* points, const double* ordinates, const double* latAngles, size_t count,
                   double shift, Ring* out) const;
  // A point of a plain map (flat, neither turned nor tilted) by the projector's own arithmetic,
  // without its calls for every point.
  double plainX(double lon) const;
  double plainY(double lat) const;
  // The row of a Mercator ordinate on a plain Mercator map.
  double rowOfOrdinate(double ordinate) const;
  // The row of point i on a plain map: from its Mercator ordinate where `ordinates` holds them.
  template <typename GeoPoint>
  double rowOf(const GeoPoint* points, const double* ordinates, size_t i) const;
  // The Mercator ordinates of a copy of the rings (the whole when `thinned` is negative) from
  // point `first` on, where a plain Mercator map reads them; else null.
  const double* ordinatesOf(int thinned, size_t first) const;
  // The cosines and sines of the latitudes of a copy of ring `ring` (PointLatitudeAngles) where
  // the globe reads them; else null.
  const double* latAnglesOf(size_t ring, int thinned) const;
  // The latitude whose row is y on a plain map, up to rounding.
  double latitudeOfRow(double y) const;
  // Calls visit(points, count, runs, ordinates, latAngles) for each of the copy's rings that reaches
  // onto the frame, with the points the map is drawn from, their runs of edges, (ordinatesOf) their
  // Mercator ordinates and (latAnglesOf) their latitudes' angles.
  template <typename Visit>
  void forRingsOnFrame(const Copy& copy, Visit visit) const;
  // The rows across a name at ys, with their extent on the frame and, once `latitudesKnown`, in
  // latitude (up to latSlack); `skips` where the latitudes may pass over edges.
  struct RowBand {
    const double* ys = nullptr;
    double low = 0.0;
    double high = 0.0;
    bool latitudesKnown = false;
    bool skips = false;
    double latSlack = 0.0;
    double latTop = 0.0;
    double latBottom = 0.0;
  };
  // Where a plain map's copy, not projected, crosses the rows at ys; false (and no crossings)
  // where a point does not project.
  bool crossingsOnPlainMap(const Copy& copy, const Box& box, RowBand& band);
  template <typename GeoPoint>
  bool addPlainCrossings(const GeoPoint* points, const double* ordinates, size_t count, const EdgeRuns& runs,
                         double shift, const Box& box, const RowBand& band);
  // Where the copy's projected rings cross the rows at ys: `once` by reading every edge, else
  // by its strips.
  void addProjectedCrossings(const Copy& copy, const Box& box, const double* ys, bool once);
  void sortIntoStrips(Ring* ring) const;
  // The summed length of the copy's land along the rows across `box`, `band`.
  double lengthAlongRows(Copy& copy, const Box& box, RowBand& band);
  // Where the ring's edge crosses row y, if it does, added to `crossings`.
  static void addCrossings(const Ring& ring, uint32_t edge, double y, std::vector<double>* crossings);

  const Dataset& data_;
  const Projector& projector_;
  const View& view_;
  const bool plain_;
  const bool mercator_;
  KeptGlobeAngles* const keptAngles_;
  double latAbove_ = HUGE_VAL;
  double latBelow_ = -HUGE_VAL;
  double latReachAbove_ = -HUGE_VAL;
  double latReachBelow_ = HUGE_VAL;
  // The cap's angular radius in degrees and its half width in longitude (a turn or more: all
  // longitudes); negative: no cap.
  double capDegrees_ = -1.0;
  double capLonDegrees_ = 360.0;
  bool copiesFound_ = false;
  std::shared_ptr<const DecodedRings> decoded_;
  // Once the copies are found: MercatorOrdinates::ofBoxSides where a plain Mercator map reads
  // them, GridLatitudeAngles::of where the globe does.
  const double* boxSides_ = nullptr;
  const double* boxAngles_ = nullptr;
  std::vector<Copy> copies_;
  // The crossings of each row, the thread's own room, set while a copy is measured.
  std::vector<double>* rowCrossings_ = nullptr;
};

}  // namespace ot
