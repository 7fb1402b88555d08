#pragma once
// Where a frame's panels and texts go, decided before any of them is drawn (see frame_layers.cpp
// for the order of precedence), and everything the drawing needs of that decision.

#include <ot/geometry2d.hpp>
#include <ot/info_box_style.hpp>
#include <ot/label_space.hpp>
#include <ot/labels.hpp>
#include <ot/navigation_hud.hpp>

#include <optional>
#include <vector>

#include <ot/font.hpp>

#include "instance/frame_overlays.hpp"

// The fonts and sources every part of a frame's overlays draws on.
struct OverlaySources {
    std::optional<ot::FontFace> inter;      // stations, regional names, panels
    std::optional<ot::FontFace> labelFace;  // country labels, world places, information box
    bool imported = false;                  // an imported route whose snapshot is good
    bool regionLoaded = false;
};

struct OverlayTexts {
    ot::LabelSpace space;
    frame::Marker marker;

    bool hud = false;
    ot::NavigationHud hudRecord;
    std::vector<ot::Box> panels;
    bool creditsA = false;  // the regional map's credits line
    bool creditsB = false;  // the imported route's credits line
    frame::CreditSources creditSources;
    bool info = false;
    ot::InfoBoxStyle infoStyle;
    ot::Box infoArea;
    bool infoPlaced = false;

    std::vector<frame::StationLabel> stations;
    std::vector<ot::Box> stationBoxes;
    frame::StationSurroundings around;

    bool labelsOn = false;
    ot::TextLayer countries;
    bool placesOn = false;
    ot::TextLayer places;
};
