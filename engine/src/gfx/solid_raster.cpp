#include "gfx/solid_raster.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/agg_device_path.hpp"
#include "gfx/coverage_plane.hpp"
#include "gfx/coverage_raster.hpp"
#include "gfx/thin_lines.hpp"

namespace ot {

namespace {

// The rasteriser's buffers stay with the thread, so that a frame does not allocate them again
// for every path.
CoverageRaster& raster() {
  thread_local CoverageRaster r;
  return r;
}

// The coverage plane of strokes drawn figure by figure and of adjoining fills, kept like the rasteriser.
CoveragePlane& plane() {
  thread_local CoveragePlane p;
  return p;
}

ThinLines& thinLines() {
  thread_local ThinLines lines;
  return lines;
}

bool isEmpty(const PixelClip& clip) { return clip.x1 <= clip.x0 || clip.y1 <= clip.y0; }

// Hands a path's figures to the rasteriser as a fill's edges.
void addFill(const Path& path, const Matrix2D& m, CoverageRaster& r) {
  DevicePath source(path, m);
  agg::conv_curve<DevicePath> curves(source);
  curves.approximation_scale(kCurveApproximationScale);
  addLines(curves, r);
}

}  // namespace

void fillSolid(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
               uint32_t premultiplied, FillRule rule) {
  if (!target.data || isEmpty(clip) || path.isEmpty() || (premultiplied >> 24) == 0) return;
  CoverageRaster& r = raster();
  r.reset(clip, !path.figuresDisjoint());
  addFill(path, m, r);
  r.paint(target, premultiplied, rule);
}

void fillSolidAdjoining(const PixelTarget& target, const PixelClip& clip, const std::vector<const Path*>& paths,
                        const Matrix2D& m, const std::vector<uint32_t>& premultiplied, FillRule rule) {
  if (!target.data || isEmpty(clip) || paths.size() != premultiplied.size()) return;
  CoverageRaster& r = raster();
  // The ground keeps what the paths' coverages leave, added path by path: their windings are not
  // summed across paths, so neighbours wound either way still cover their border in full.
  CoveragePlane& covered = plane();
  covered.reset(clip);
  for (const Path* path : paths) {
    r.reset(clip, !path->figuresDisjoint());
    addFill(*path, m, r);
    r.paintSum(&covered, rule);
  }
  covered.erase(target);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    r.reset(clip, !paths[i]->figuresDisjoint());
    addFill(*paths[i], m, r);
    r.paintAdd(target, premultiplied[i], rule);
  }
}

void strokeSolid(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
                 uint32_t premultiplied, const SolidStroke& pen, const std::vector<CoverageBytes>& cuts) {
  if (!target.data || isEmpty(clip) || path.isEmpty() || (premultiplied >> 24) == 0 || !(pen.widthPx > 0.0)) return;
  CoverageRaster& r = raster();
  DevicePath source(path, m, true);
  agg::conv_curve<DevicePath> curves(source);
  curves.approximation_scale(kCurveApproximationScale);
  PenStroke stroke(curves);
  setPen(&stroke, pen);
  if (path.strokeCoverageByFigure()) {
    // One figure's outline overlaps itself only at its own joins, so its windings are summed;
    // in the plane, figures cover a pixel as if independently of one another.
    CoveragePlane& covered = plane();
    covered.reset(clip);
    ThinLines& lines = thinLines();
    lines.reset(clip, 0.5 * pen.widthPx);
    Vec2 a, b;
    while (source.nextFigure()) {
      if (pen.cap == StrokeCap::Butt && source.isOneLine(&a, &b)) {
        lines.add(a, b);
        continue;
      }
      r.reset(clip, false);
      addLines(stroke, r);
      r.paintCoverToo(&covered, FillRule::NonZero);
    }
    // Lines of an opaque colour go straight into the pixels; what else is in the plane covers
    // them as it would have in the plane.
    if ((premultiplied >> 24) == 0xFFu) {
      lines.paint(target, premultiplied);
    } else {
      lines.coverToo(&covered);
    }
    covered.paint(target, premultiplied);
    return;
  }
  // The outline of the whole stroke is filled at once with the non-zero rule, so where segments
  // overlap at a join each pixel is still covered only once. Its windings are summed unless the
  // path asks for more: where lines meet, or outlines fold at sharp inner joins, resolving them
  // would cost more than the fraction of coverage it gives a few edge pixels.
  r.reset(clip, path.strokeOverlapsResolved());
  addLines(stroke, r);
  if (cuts.empty()) {
    r.paint(target, premultiplied, FillRule::NonZero);
  } else {
    r.paintCut(target, premultiplied, FillRule::NonZero, cuts);
  }
}

}  // namespace ot
