/*
 * Checks that placing and drawing the country and place name layers gives the same pixels on any
 * thread. One serial frame is the reference. Four threads then each fill one slot of a pre-sized
 * vector, and every slot is compared with the reference byte for byte.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "labels_fixture.hpp"
#include "ot/context.hpp"
#include "ot/label_style.hpp"
#include "ot/labels.hpp"
#include "ot/projector.hpp"
#include "world_fixture.hpp"

namespace ot::test {
namespace {

// Both text layers over one shared data set and face: frames drawn at once on several threads
// equal the frame drawn alone, byte for byte.
TEST(LabelThreads, ConcurrentFramesEqualASerialOne) {
  const Dataset countries = loadItems({labelItem("Mitte", 0, 0, 1), labelItem("Norden", 10, 40, 3),
                                       labelItem("Sueden", -20, -30, 2), labelItem("Osten", 60, 5, 4)});
  const Dataset places = loadItems({place("Alpha", 3e6, 5, 10), place("Beta", 2e6, -40, 20), place("Gamma", 1.5e6, 90, -10)});
  const FontFace face = labelFace();
  const View view = frameView(960, 540);
  PlaceStyle placeStyle;
  placeStyle.placesOutline = 1;
  LabelStyle labelStyle;
  labelStyle.labelOutline = 1;

  // Image, label space and context are local to each call, so threads share only the const data,
  // face, view and styles captured by reference.
  auto frame = [&] {
    Image image(view.width, view.height);
    LabelSpace space;
    const WorldNameLayers names = placeWorldNamesOn(&countries, &places, view, labelStyle, placeStyle, face, space);
    Context ctx(image);
    drawTextLayer(ctx, face, names.countries);
    drawTextLayer(ctx, face, names.places);
    ctx.end();
    return image;
  };
  const Image serial = frame();
  // A blank reference would let the equality checks pass without any text drawn.
  EXPECT_GT(coveredPixels(serial), 0);
  // The vector is sized before any thread starts, so the element each thread writes through its
  // reference never moves.
  std::vector<Image> frames(4);
  std::vector<std::thread> threads;
  for (Image& image : frames) threads.emplace_back([&] { image = frame(); });
  for (std::thread& t : threads) t.join();
  for (const Image& image : frames) EXPECT_TRUE(sameBytes(image, serial));
}

}  // namespace
}  // namespace ot::test
