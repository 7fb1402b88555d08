#pragma once
// A place package: one folder of .otd files describing a city district (or, as a tile map, the
// road map of a route) in street detail.
//
//   origin.otd     the anchor: one record whose bounding box is the package's extent
//   roads.otd, water.otd, parks.otd, buildings.otd, places.otd   the five layers, required
//   land.otd, landuse.otd, roadnames.otd                          optional
//
// Roads carry their road class in `kind`, land use its land-use class, buildings their height as
// "ot-height-m:<metres>" in `economy`.

#include <array>
#include <cstddef>
#include <string>

#include "ot/dataset.hpp"
#include "ot/regional_style.hpp"

namespace ot {

class Context;
class Projector;
struct View;

// Index of each layer in RegionalMap::layers.
enum RegionalLayer : size_t {
    kRegionRoads = 0,
    kRegionWater = 1,
    kRegionParks = 2,
    kRegionBuildings = 3,
    kRegionPlaces = 4,
    kRegionLayerCount = 5,
};

// The layer names in layer order; each layer's file is the name followed by ".otd".
extern const std::array<const char*, kRegionLayerCount> kRegionLayerNames;

struct RegionalMap {
    Dataset origin;
    Dataset land;       // coast land, empty when the package has none
    Dataset landuse;    // land use, empty when absent
    Dataset roadNames;  // road-name lines, empty when absent
    std::array<Dataset, kRegionLayerCount> layers;
    bool loaded = false;
    bool tileMap = false;  // loaded as a tile map (the road map of a route package)

    const Dataset& roads() const { return layers[kRegionRoads]; }
    const Dataset& water() const { return layers[kRegionWater]; }
    const Dataset& parks() const { return layers[kRegionParks]; }
    const Dataset& buildings() const { return layers[kRegionBuildings]; }
    const Dataset& places() const { return layers[kRegionPlaces]; }

    // Loads the package in folder `dir`, all or nothing: every file is checked completely before
    // it is used, then the package as a whole. The map is emptied first and stays empty on failure,
    // with one German message in *err; on success *err is cleared. `tileMap` admits the extent of
    // a road map (up to 180 x 170 degrees) instead of about 0.1 degree.
    bool load(const std::string& dir, std::string* err = nullptr, bool tileMap = false);

    // Centres the view on the package extent and sets its scale so that the extent fits inside
    // the frame, or, with `rotationAware` (not on the globe), covers the whole turned frame.
    // `margin` is the share of the frame left free (at most 0.9; negative: none). Nothing happens
    // without a view or a loaded map.
    void fitView(View* view, double margin, bool rotationAware) const;

    // Edges and centre of the anchor's box; 0 while nothing is loaded.
    double minLon() const;
    double minLat() const;
    double maxLon() const;
    double maxLat() const;
    double centerLon() const;
    double centerLat() const;
};

// Paints a loaded package: the classic look (flat colours) or the studio look (land use, fades,
// roads in width classes with casings and, on a tilted flat view, raised buildings). Sets *drawn
// (when given) to the number of records that put geometry on the frame. Leaves the context's
// state as it was; draws nothing and touches nothing when the package is not loaded or off the frame.
void drawRegionalMap(Context& ctx, const RegionalMap& map, const Projector& projector, const View& view,
                     const RegionalStyle& style, int* drawn);

}  // namespace ot
