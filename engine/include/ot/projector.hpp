#pragma once
// Turns geographic positions into pixel positions of one view. Immutable once built, so any
// number of threads may share one.

#include "ot/view.hpp"

namespace ot {

class Projector {
public:
    explicit Projector(const View& view);

    // Pixel position of (lon, lat). Always writes x and y; false only for a point on the far side of the globe.
    bool project(double lon, double lat, double* x, double* y) const;
    // Like project, but a far-side point of the globe is moved onto the rim (still returning false).
    // The rim is the circle of globeRadius on the turned map, seen through the tilt like the land.
    bool projectClamped(double lon, double lat, double* x, double* y) const;
    // projectClamped for every point of a grid, lons[i] with lats[j] into xs and ys at
    // i * latCount + j; on the globe each line's sine and cosine are worked out once. `latAngles`
    // (may be null) holds the latitudes' latitudeAngles, two a latitude.
    void projectGridClamped(const double* lons, int lonCount, const double* lats, int latCount,
                            const double* latAngles, double* xs, double* ys) const;
    // The cosine and sine of a latitude as the globe takes them.
    static void latitudeAngles(double lat, double* cosPhi, double* sinPhi);
    // The cosines and sines a point of the globe is projected from: of its latitude and of its
    // longitude's offset from the centre. They hold for any scale, frame, turn or tilt.
    struct GlobeAngles {
        double cosPhi = 1.0;
        double sinPhi = 0.0;
        double cosLambda = 1.0;
        double sinLambda = 0.0;
    };
    GlobeAngles globeAngles(double lon, double lat) const;
    // The same from the latitude's latitudeAngles.
    GlobeAngles globeAngles(double lon, double cosPhi, double sinPhi) const;
    // projectClamped of a point of the globe from its globeAngles.
    bool projectClamped(const GlobeAngles& angles, double* x, double* y) const;
    // Position of a point `metres` above the ground and its depth (greater is farther); depth may be null.
    // Points are raised on the flat projections only.
    bool projectElevated(double lon, double lat, double metres, double* x, double* y, double* depth) const;
    // Places a pixel offset from the projection centre (dx right, dy down, on the unturned map).
    void place(double dx, double dy, double* x, double* y) const;
    // How far screen row y lies from the centre row, 0 .. 1; 0 when the view is not tilted.
    double depthAt(double y) const;
    // Longitudes a flat view can show (the globe: a whole turn around its centre).
    void visibleLonRange(double* minLon, double* maxLon) const;
    // Mercator ordinate in degrees of a latitude, clamped to the map's square.
    static double mercatorOrdinate(double lat);
    // project on a Mercator map for a point whose mercatorOrdinate is known: the same position.
    bool projectMercator(double lon, double ordinate, double* x, double* y) const;
    // `lon` moved by whole turns into [ref - 180, ref + 180).
    static double unwrapLon(double lon, double ref);

    const View view;
    const double pixelsPerDegree;
    const double globeRadius;
    const double centerX;
    const double centerY;
    const double cosRotation;
    const double sinRotation;
    const bool tilted;
    // Cosine and sine of the tilt angles (tiltX and tiltY times 65 degrees), both with their true sign.
    const double cosTiltX;
    const double sinTiltX;
    const double cosTiltY;
    const double sinTiltY;
    const double focalLength;
    const double mercatorCenterY;  // Mercator ordinate of the clamped centre latitude, degrees
    const double sinCenterLat;
    const double cosCenterLat;

private:
    // Offset in pixels from the projection centre before rotation and tilt; false on the globe's far side.
    bool planeOffset(double lon, double lat, double* X, double* Y) const;
    // The globe's planeOffset from the cosines and sines of a point's latitude and of its
    // longitude's offset from the centre.
    bool globeOffset(double cosPhi, double sinPhi, double cosLambda, double sinLambda, double* X, double* Y) const;
    // The screen point on the globe's rim in the direction of a far-side plane offset.
    void pinToRim(double X, double Y, double* x, double* y) const;
    // Rotation, tilt in perspective and centre.
    void toScreen(double X, double Y, double* x, double* y) const;
    // Tilt in perspective and centre of an offset already turned.
    void tiltAndCentre(double px, double py, double* x, double* y) const;
};

}  // namespace ot
