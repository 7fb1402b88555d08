// The regional map's status texts for each way a package is not shown, and the numbers the fit
// writes for each frame size and fitting mode.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "instance_test_support.hpp"
#include "ot/regional_map.hpp"
#include "ot/view.hpp"

using namespace instancetest;
namespace fs = std::filesystem;

namespace {

const std::string kResources = ORBITERRA_TEST_RESOURCES;
const char* const kPrompt = "Ortsdaten auswählen:\norigin.otd aus einem Orbiterra-Paket.";
const char* const kWrongName = "Bitte origin.otd aus einem Orbiterra-Ortspaket wählen.";

// A package folder whose origin.otd is no data set.
class BrokenPackage {
public:
    BrokenPackage() {
        std::string pattern = (fs::temp_directory_path() / "package.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        folder = pattern;
        std::ofstream(folder / "origin.otd") << "not a data set";
    }
    ~BrokenPackage() { fs::remove_all(folder); }
    fs::path folder;
};

TEST(InstanceRegion, StatusOfTheUsersPackageAndOfEachOneNotShown) {
    const BrokenPackage broken;
    std::string loaderError;
    ot::RegionalMap map;
    ASSERT_FALSE(map.load(broken.folder.string(), &loaderError, false));
    ASSERT_FALSE(loaderError.empty());

    struct Case {
        double source;
        std::string regionFile;
        std::string routeFile;
        std::string status;
        bool shown = false;
    };
    const std::string hamburg = kResources + "/maps/hamburg/origin.otd";
    const Case cases[] = {
        {0, hamburg, "", "Eigene Ortsdaten: Hamburg Hafen (generiertes Beispiel)\nOffline bereit. Begrenzter Detailbereich.",
         true},
        {0, (broken.folder / "origin.otd").string(), "",
         "Ortsdaten nicht geladen: \nTechnische Details:\n" + loaderError},
        {0, kResources + "/maps/hamburg/ORIGIN.OTD", "", kWrongName},
        {0, kResources + "/maps/hamburg", "", kWrongName},
        // A file name without a folder is not looked up beside the host.
        {0, "origin.otd", "", kPrompt},
        {0, "", "", kPrompt},
        {3, hamburg, "", kPrompt},
        {7, hamburg, "", kPrompt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regionFile + " source " + std::to_string(c.source));
        const Outcome o = run(probeBundle(), [&](ofxhost::Instance& instance, std::string& out) {
            // A shown map first, which every failing case drops again.
            instance.setValue("regionSource", {1});
            instance.setString("regionFile", c.regionFile, false);
            instance.setString("routeFile", c.routeFile, false);
            instance.setValue("regionSource", {c.source});
            out = instance.stringValue("regionInfo", 0);
            renderFrame(instance, 0);
        });
        EXPECT_EQ(o.out, c.status);
        ASSERT_EQ(o.frames.size(), 1u);
        EXPECT_EQ(number(o.frames[0], "region"), c.shown);
        if (c.shown) {
            EXPECT_EQ(o.logged("Ortsdaten geladen: " + c.regionFile).size(), 1u);
        }
        // Only a package that fails to load is logged.
        const bool failed = c.status.rfind("Ortsdaten nicht geladen", 0) == 0;
        EXPECT_EQ(o.logged("[WARN ] [t").size(), failed ? 1u : 0u);
        if (failed) {
            EXPECT_EQ(o.logged("Ortsdaten: " + loaderError).size(), 1u);
        }
    }
}

TEST(InstanceRegion, FitNumbersForEachFrameAndMode) {
    struct Case {
        double width, height, aspect;
        int viewWidth, viewHeight;
        double source;
        double style;
        bool cover;
    };
    const Case cases[] = {
        {1920, 1080, 1, 1920, 1080, 0, 0, false},  // the user's own package fits inside the frame
        {1920, 1080, 1, 1920, 1080, 0, 1, true},   // the studio look fills it
        {3840, 2160, 1, 3840, 2160, 1, 0, true},   // a supplied package fills it
        {1920, 1080, 2, 960, 1080, 2, 0, true},    // the width counts in square pixels
        {1440, 1080, 0, 1440, 1080, 1, 0, true},   // a ratio of 0 counts as 1
        {0, 0, 1, 1920, 1080, 1, 0, true},         // no project size: 1920 x 1080
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " par " << c.aspect << " source " << c.source
                                        << " style " << c.style);
        const char* folder = c.source == 2 ? "vitte" : "hamburg";
        ot::RegionalMap map;
        ASSERT_TRUE(map.load(kResources + "/maps/" + folder, nullptr, false));
        ot::View want{};
        want.projection = 1;
        want.width = c.viewWidth;
        want.height = c.viewHeight;
        map.fitView(&want, 0.08, c.cover);

        ofxhost::InstanceOptions options;
        options.projectWidth = c.width;
        options.projectHeight = c.height;
        options.pixelAspect = c.aspect;
        const Outcome o = run(realBundle(), options, [&](ofxhost::Instance& instance, std::string& out) {
            instance.setValue("regionStyle", {c.style});
            instance.setString("regionFile", kResources + "/maps/hamburg/origin.otd");
            instance.setValue("regionSource", {c.source});
            unsettleCamera(instance);
            instance.pressButton("regionFit");
            out = cameraValues(instance);
        });
        expectFittedCamera(o.out, want.lon, want.lat, want.scale);
    }
}

TEST(InstanceRegion, FitWithoutMapWritesNothing) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.setValue("lon", {12});
        instance.setValue("flyActive", {1});
        instance.clearRecords();
        instance.pressButton("regionFit");
        for (const ofxhost::ChangeRecord& change : instance.changes()) out += change.name + " ";
        out += std::to_string(instance.paramProperties("regionGroup").pluginWrites()) + " " +
               std::to_string(instance.value("lon", 0)[0]) + " " + std::to_string(instance.value("flyActive", 0)[0]);
    });
    // Only the button's own change: no parameter written, the inspector not refreshed.
    EXPECT_EQ(o.out, "regionFit 0 12.000000 1.000000");
}

}  // namespace
