/*
 * Draws a regional map: a background of water and land, or the origin fill of a tile map, then
 * either the studio look (landuse, parks, water and buildings fading by size and zoom, cased roads
 * by bucket, raised buildings on a tilted flat view) or the classic look of plain fills and
 * strokes per layer. drawRegionalMap builds a Frame that every step shares; it holds the scratch
 * point buffer reused for decoding and the count of drawn records reported through `drawn`. Each
 * record is tested with isVisible before its rings are appended to paths and filled or stroked,
 * and the context state is saved and restored around the whole drawing.
 */
#include "ot/regional_map.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "draw/regional/regional_common.hpp"
#include "draw/regional/studio_buildings.hpp"
#include "ot/context.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

// Matches the bucket range 0..6 that roadPaint returns.
constexpr int kBucketCount = 7;

// One collected road line of the studio look.
struct Road {
  // Owns the line path moved in from drawStudioRoads; width is the core width, alpha the road's
  // fade.
  Path path;
  double width;
  double alpha;
};

// What one frame's drawing shares between its steps.
struct Frame {
  Context& ctx;
  const RegionalMap& map;
  const Projector& projector;
  const View& view;
  const RegionalStyle& style;
  double s;
  // Counts records that yielded a path, reported to the caller at the end.
  int drawn = 0;
  std::vector<Point> scratch;
};

// One layer of a look: whether it is switched on and its colour.
struct LayerPaint {
  size_t layer;
  bool on;
  // Refers to a field of the style, which outlives the layer table.
  const Rgba& colour;
};

bool isFlat(const View& view) { return view.projection != kProjectionGlobe; }

// Requires a non-empty origin dataset; drawRegionalMap returns before any step when it is empty.
const CountryRecord& originRecord(const RegionalMap& map) { return map.origin.records.front(); }

// Appends the record's closed rings and fills them; true when anything was appended.
bool fillRecord(Frame& f, const Dataset& data, const CountryRecord& record, uint32_t argb, bool limitWrap) {
  Path path;
  if (!append(path, data, record, f.projector, f.view, f.scratch, false, limitWrap)) return false;
  f.ctx.fillPath(path, argb);
  return true;
}

void drawBackground(Frame& f) {
  const RegionalStyle& style = f.style;
  f.ctx.setFillRule(FillRule::EvenOdd);
  if (style.studio && style.tileBackground && f.map.tileMap) {
    // On a studio tile map the origin's own shape is the land, and drawn counts it as one.
    if (fillRecord(f, f.map.origin, originRecord(f.map), toBl(style.landColour), true)) f.drawn = 1;
  } else if (!f.map.land.records.empty()) {
    const bool limit = style.studio;
    // The water fill of the origin comes first so that land covers it; it is not counted.
    if (style.drawWater) fillRecord(f, f.map.origin, originRecord(f.map), toBl(style.waterColour), limit);
    for (const CountryRecord& record : f.map.land.records) {
      if (!isVisible(record, f.projector, f.view, 2.0, limit)) continue;
      if (fillRecord(f, f.map.land, record, toBl(style.landColour), limit)) ++f.drawn;
    }
  }
  f.ctx.setFillRule(FillRule::NonZero);
}

const Rgba* landuseColour(const RegionalStyle& style, std::string_view kind) {
  for (std::string_view urban : {"residential", "commercial", "industrial"})
    if (kind == urban) return &style.urbanColour;
  for (std::string_view farm : {"farmland", "farmyard", "meadow", "orchard", "vineyard"})
    if (kind == farm) return &style.agriculturalColour;
  return nullptr;
}

void drawLanduse(Frame& f) {
  const Dataset& set = f.map.landuse;
  for (const CountryRecord& record : set.records) {
    if (!isVisible(record, f.projector, f.view, 2.0, true)) continue;
    const Rgba* colour = landuseColour(f.style, set.str(record.kind));
    // Classes without a colour, or with a transparent one, are skipped.
    if (!colour || !(colour->a > 0.0)) continue;
    if (fillRecord(f, set, record, toBl(*colour), true)) ++f.drawn;
  }
}

// Parks, water and (on a flat view) buildings, with their size and zoom fades.
void drawStudioAreas(Frame& f, GroundScale g, bool extrude) {
  const RegionalStyle& style = f.style;
  // Screen areas grow with the square of the size factor, so the area thresholds are scaled by s2.
  const double s2 = f.s * f.s;
  // Buildings fade in between 0.14 and 0.34 pixels per metre.
  const double zoomFade = smoothstep((g.fades - 0.14) / 0.2);
  const LayerPaint areas[] = {{kRegionParks, style.drawParks, style.parkColour},
                             {kRegionWater, style.drawWater, style.waterColour},
                             {kRegionBuildings, style.drawBuildings && !extrude, style.buildingColour}};
  for (const LayerPaint& area : areas) {
    const Dataset& set = f.map.layers[area.layer];
    if (!area.on || !(area.colour.a > 0.0) || set.records.empty()) continue;
    for (const CountryRecord& record : set.records) {
      if (!isVisible(record, f.projector, f.view, 4.0 * f.s, true)) continue;
      double fade = 1.0;
      if (area.layer == kRegionParks) {
        // Example with s = 1: a park box of 0.7 square pixels gets fade 0, one of 5 gets 1, one of
        // 2.85 gets 0.5.
        fade = smoothstep((projectedArea(record, f.projector, f.view) - 0.7 * s2) / (5.0 * s2 - 0.7 * s2));
      } else if (area.layer == kRegionBuildings) {
        // When buildings are raised, they are left out of this table and studioBuildings draws
        // them last.
        fade = zoomFade * smoothstep((projectedArea(record, f.projector, f.view) - 1.5 * s2) / (9.0 * s2 - 1.5 * s2));
      }
      // Water keeps fade 1; parks and buildings fainter than 0.002 are skipped.
      if (area.layer != kRegionWater && !(fade > 0.002)) continue;
      Path closed;
      Path lines;
      const bool hasClosed = append(closed, set, record, f.projector, f.view, f.scratch, false, true);
      const bool hasLines = append(lines, set, record, f.projector, f.view, f.scratch, true, true);
      if (hasClosed) {
        f.ctx.fillPath(closed, colourWithAlpha(area.colour, area.colour.a * fade));
        // Building outlines appear only beyond 0.4 pixels per metre, at 0.6 of the building's
        // fade.
        if (area.layer == kRegionBuildings && g.fades > 0.4) {
          f.ctx.setStrokeWidth(0.55 * f.s);
          f.ctx.strokePath(closed, colourWithAlpha(style.casingColour, fade * 0.6 * style.casingColour.a));
        }
      }
      if (hasLines) {
        // Open lines of the water layer are stroked at 1.6 × s, those of other layers at 0.8 × s.
        f.ctx.setStrokeWidth((area.layer == kRegionWater ? 1.6 : 0.8) * f.s);
        f.ctx.strokePath(lines, colourWithAlpha(area.colour, area.colour.a * fade));
      }
      if (hasClosed || hasLines) ++f.drawn;
    }
  }
}

// Core colour offset and casing growth of each bucket.
constexpr double kCoreOffset[kBucketCount] = {-0.12, -0.03, -0.03, 0.04, 0.04, 0.1, 0.1};
// Indexed by bucket: kCoreOffset shifts the core's red, green and blue, kCasingGrowth widens the
// casing by that many times s.
constexpr double kCasingGrowth[kBucketCount] = {0.9, 0.9, 1.7, 1.7, 1.7, 1.7, 1.7};

void drawStudioRoads(Frame& f, GroundScale g) {
  const RegionalStyle& style = f.style;
  if (!style.drawRoads || !(style.roadColour.a > 0.0)) return;
  const Dataset& roads = f.map.roads();
  // A roadWidth of 1.2 gives factor 1; the factor is held to 0.1..10.
  const double widthFactor = std::clamp(style.roadWidth / 1.2, 0.1, 10.0);
  std::array<std::vector<Road>, kBucketCount> buckets;
  for (const CountryRecord& record : roads.records) {
    // A road counts as named when either its local or its other name is non-empty.
    const bool named = *roads.str(record.localName) != '\0' || *roads.str(record.name) != '\0';
    const RoadPaint paint = roadPaint(roads.str(record.kind), named, g, f.s, widthFactor);
    if (paint.bucket < 0 || !(paint.alpha > 0.002)) continue;
    // The margin includes the road's width, so a line just off the frame whose stroke reaches in
    // is kept.
    if (!isVisible(record, f.projector, f.view, 3.0 * f.s + paint.width, true)) continue;
    Path area;
    Path lines;
    const bool hasArea = append(area, roads, record, f.projector, f.view, f.scratch, false, true);
    const bool hasLines = append(lines, roads, record, f.projector, f.view, f.scratch, true, true);
    // Closed road areas are filled at once, at 0.7 of the road's alpha, under every road line.
    if (hasArea) f.ctx.fillPath(area, colourWithAlpha(style.roadColour, 0.7 * paint.alpha * style.roadColour.a));
    // Lines are held back by bucket so that casings and cores can be stroked in passes.
    if (hasLines) buckets[static_cast<size_t>(paint.bucket)].push_back({std::move(lines), paint.width, paint.alpha});
    if (hasArea || hasLines) ++f.drawn;
  }

  // Buckets are stroked from 0 up, so a higher bucket lies over a lower one.
  for (int b = 0; b < kBucketCount; ++b) {
    Rgba core = style.roadColour;
    core.r = std::clamp(core.r + kCoreOffset[b], 0.0, 1.0);
    core.g = std::clamp(core.g + kCoreOffset[b], 0.0, 1.0);
    core.b = std::clamp(core.b + kCoreOffset[b], 0.0, 1.0);
    // Cores of bucket 0 are drawn at three quarters of their alpha.
    const double bucketAlpha = b == 0 ? 0.75 : 1.0;
    const auto casingPen = [&](const Road& road) {
      return PathPen{road.width + f.s * kCasingGrowth[b],
                     colourWithAlpha(style.casingColour, style.casingColour.a * road.alpha)};
    };
    const auto corePen = [&](const Road& road) {
      return PathPen{road.width, colourWithAlpha(core, style.roadColour.a * road.alpha * bucketAlpha)};
    };
    // A bucket of one road draws casing and core together: a line of very many legs is then
    // measured once for both, with the same pixels as two passes.
    if (buckets[b].size() == 1) {
      const Road& road = buckets[b].front();
      f.ctx.strokePathPens(road.path, {casingPen(road), corePen(road)});
      f.ctx.setStrokeWidth(road.width);
      continue;
    }
    // All casings of a bucket go down before any core, so crossing roads of one bucket join
    // without casing lines across the crossing.
    for (const Road& road : buckets[b]) {
      const PathPen pen = casingPen(road);
      f.ctx.setStrokeWidth(pen.width);
      f.ctx.strokePath(road.path, pen.argb);
    }
    for (const Road& road : buckets[b]) {
      const PathPen pen = corePen(road);
      f.ctx.setStrokeWidth(pen.width);
      f.ctx.strokePath(road.path, pen.argb);
    }
  }
}

void drawStudio(Frame& f) {
  const GroundScale g = groundScale(f.projector, f.view);
  // Buildings are raised only on a tilted flat projection.
  const bool extrude = isFlat(f.view) && f.projector.tilted;
  f.ctx.setStrokeCaps(StrokeCap::Round);
  f.ctx.setStrokeJoin(StrokeJoin::Round);
  // Landuse lies under parks, water and flat buildings, which lie under the roads.
  drawLanduse(f);
  drawStudioAreas(f, g, extrude);
  drawStudioRoads(f, g);
  if (extrude) studioBuildings(f.ctx, f.map.buildings(), f.projector, f.view, f.style, f.s, &f.drawn);
}

// Line width factor of the classic look, by exact class in any layer.
double classicLineFactor(std::string_view kind, size_t layer) {
  // Example: a motorway stroked with sw = 1.5 is 4.2 pixels wide; an unlisted class in the water
  // layer gets 1.5 × sw.
  if (kind == "motorway" || kind == "trunk") return 2.8;
  if (kind == "primary" || kind == "secondary") return 2.0;
  if (kind == "footway" || kind == "path" || kind == "cycleway") return 0.65;
  return layer == kRegionWater ? 1.5 : 1.0;
}

void drawClassic(Frame& f, double sw) {
  const RegionalStyle& style = f.style;
  const LayerPaint order[] = {{kRegionParks, style.drawParks, style.parkColour},
                                {kRegionWater, style.drawWater, style.waterColour},
                                {kRegionBuildings, style.drawBuildings, style.buildingColour},
                                {kRegionRoads, style.drawRoads, style.roadColour}};
  for (const LayerPaint& layer : order) {
    const Dataset& set = f.map.layers[layer.layer];
    if (!layer.on || !(layer.colour.a > 0.0) || set.records.empty()) continue;
    const uint32_t argb = toBl(layer.colour);
    for (const CountryRecord& record : set.records) {
      // The classic look tries every world copy, since limitWrap is false here.
      if (!isVisible(record, f.projector, f.view, 3.0 * sw + 2.0, false)) continue;
      Path closed;
      Path lines;
      const bool hasClosed = append(closed, set, record, f.projector, f.view, f.scratch, false, false);
      const bool hasLines = append(lines, set, record, f.projector, f.view, f.scratch, true, false);
      if (hasClosed) f.ctx.fillPath(closed, argb);
      if (hasLines) {
        f.ctx.setStrokeWidth(sw * classicLineFactor(set.str(record.kind), layer.layer));
        f.ctx.strokePath(lines, argb);
      }
      if (hasClosed || hasLines) ++f.drawn;
    }
  }
}

}  // namespace

void drawRegionalMap(Context& ctx, const RegionalMap& map, const Projector& projector, const View& view,
                     const RegionalStyle& style, int* drawn) {
  if (drawn) *drawn = 0;
  if (!map.loaded || map.origin.records.empty()) return;
  const double s = regionalSizeFactor(view);
  // The road width is held to 0.1..30 before scaling by the size factor.
  const double sw = s * std::clamp(style.roadWidth, 0.1, 30.0);
  // Raised buildings may stand in the frame while their footprint's extent does not.
  const bool extrudes = style.studio && style.drawBuildings && projector.tilted && isFlat(view);
  // A frame that the origin's box does not reach draws nothing unless raised buildings may still
  // stand in it.
  if (!extrudes && !isVisible(originRecord(map), projector, view, 3.0 * sw + 2.0, style.studio)) return;

  ctx.save();
  ctx.setCompOp(CompOp::SrcOver);
  ctx.setFillRule(FillRule::NonZero);
  ctx.clipToRect(0.0, 0.0, view.width, view.height);
  // drawn starts at 0 and the scratch buffer empty.
  Frame frame{ctx, map, projector, view, style, s};
  drawBackground(frame);
  if (style.studio)
    drawStudio(frame);
  else
    drawClassic(frame, sw);
  ctx.restore();
  // The count is written only after the whole drawing has finished.
  if (drawn) *drawn = frame.drawn;
}

}  // namespace ot
