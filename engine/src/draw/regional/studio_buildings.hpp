#pragma once

namespace ot {

class Context;
class Projector;
struct Dataset;
struct RegionalStyle;
struct View;

// Height in metres of a building from its `economy` text "ot-height-m:<metres>": the number when
// it reads as digits with at most one point, 0.5 .. 1200 and at most 32 characters; else 6.
double buildingHeight(const char* economy);

// The raised buildings of the studio look on a tilted flat view: shadows first, then walls and
// roofs far to near. Adds one to *drawn per building whose roof got geometry. Uses the context
// state the regional map sets up and changes only the stroke width.
void studioBuildings(Context& ctx, const Dataset& buildings, const Projector& projector, const View& view,
                     const RegionalStyle& style, double s, int* drawn);

}  // namespace ot
