#pragma once
// Camera moves over the world map: fitting a record of a data set, and flights between two
// camera positions along the great circle with a log-linear zoom and a mid-flight pull-out.
// Each writes only the view's lon, lat and scale, and reads its projection, width and height.

#include <vector>

#include "ot/dataset.hpp"
#include "ot/easing.hpp"
#include "ot/view.hpp"

namespace ot {

// Centres the view on record `index` and zooms so that the box of its main part fills
// (1 - margin) of the frame: the landmass holding the country's capital (its most populous
// capital in `places`, the world places, when given and known there; else its largest landmass),
// the largest landmass too when it lies near, and the parts near those, across +-180 where the
// country lies there. A record without rings is fitted by its own box. The scale stays within
// 0.4..200. Nothing happens for a null view or an index out of range.
void fitViewToCountry(const Dataset& dataset, int index, View* view, double margin,
                      const Dataset* places = nullptr);

// Fits the records `indices` together (a continent, a region, the countries a name stands for):
// the box of all their main parts, each found as fitViewToCountry finds it, their longitudes
// counted on from the most populous one so that a group across +-180 joins there. Indices out of
// range are left out; nothing happens when none is left or for a null view.
void fitViewToCountries(const Dataset& dataset, const std::vector<int>& indices, View* view, double margin,
                        const Dataset* places = nullptr);

// The camera at `progress` of the flight from (lon1, lat1, scale1) to (lon2, lat2, scale2).
// pullOut > 0 lets long flights zoom out towards the middle, never below minScale; the result
// stays within 0.05..maxScale (a maxScale that is not finite or below 0.05 acts as 400).
void flyBetweenPoints(double lon1, double lat1, double scale1, double lon2, double lat2, double scale2,
                      double progress, View* view, double pullOut, Easing easing, double minScale,
                      double maxScale);

// Fits both records with `margin` (and their capitals in `places`, as fitViewToCountry does),
// multiplies both scales by zoomAdjust (when above 0) and flies between the two fits with a
// largest scale of 400.
void flyBetweenCountries(const Dataset& dataset, int from, int to, double progress, View* view, double pullOut,
                         Easing easing, double margin, double zoomAdjust, double minScale,
                         const Dataset* places = nullptr);

}  // namespace ot
