/*
 * Tests the OTD writer's number encodings and the byte layout of the file it builds. The varint
 * and quantize cases fix the encodings; FileLayout adds two items, then reads back the header
 * fields, ring entries, packed geometry, string table and second record at their offsets. The
 * remaining tests cover string sharing, given bounds for items without points, and a failed write.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ot/otd_writer.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// zigzag maps signed to unsigned (0→0, -1→1, 1→2, -64→127); LEB128 then writes seven bits per
// byte, setting the high bit on every byte but the last, so 64 zigzags to 128 and is written 0x80
// 0x01.
TEST(OtdWriter, VarintsAreCanonicalZigzagLeb128) {
    const struct {
        int32_t value;
        Bytes bytes;
    } cases[]{
        {0, {0x00}},
        {-1, {0x01}},
        {1, {0x02}},
        {-64, {0x7F}},
        {64, {0x80, 0x01}},
        {2147483647, {0xFE, 0xFF, 0xFF, 0xFF, 0x0F}},
        {-2147483647 - 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Bytes out;
        ot::otd::appendVarint(&out, ot::otd::zigzag(c.value));
        EXPECT_EQ(out, c.bytes);
    }
}

// quantize multiplies by the factor and rounds to nearest: 0.0000014 gives 1.4, so 1, and
// -0.0000016 gives -1.6, so -2; results beyond int32 clamp to its limits, and NaN gives 0.
TEST(OtdWriter, QuantizeRoundsAndHoldsWithin32Bits) {
    EXPECT_EQ(ot::otd::quantize(0.0000014, 1000000), 1);
    EXPECT_EQ(ot::otd::quantize(-0.0000016, 1000000), -2);
    EXPECT_EQ(ot::otd::quantize(-180.0, 1000000), -180000000);
    EXPECT_EQ(ot::otd::quantize(1e12, 1000000), 2147483647);
    EXPECT_EQ(ot::otd::quantize(-1e12, 1000000), -2147483647 - 1);
    EXPECT_EQ(ot::otd::quantize(std::nan(""), 1000000), 0);
}

// Reads four bytes at the offset in host byte order; memcpy avoids reading through an unaligned
// pointer.
uint32_t u32At(const Bytes& b, size_t offset) {
    uint32_t v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

TEST(OtdWriter, FileLayout) {
    ot::OtdWriter writer(1000000, 50);
    ot::OtdItem a;
    a.name = "Alpha";
    a.iso = "ALP";
    a.rings.push_back({{{0.000001, 0.000002}, {0.000002, 0.000003}}, 0, 0});
    a.rings.push_back({{{-0.000001, -0.000001}}, ot::kRingHole, 0});
    ot::OtdItem b;
    b.name = "Beta";
    b.localName = "Alpha";  // the same text is stored once
    b.rings.push_back({{{1.0, 1.0}}, ot::kRingOpen, 3});
    EXPECT_EQ(writer.add(a), 0u);
    EXPECT_EQ(writer.add(b), 1u);

    const Bytes file = writer.bytes();
    EXPECT_EQ(std::memcmp(file.data(), "OTD1", 4), 0);
    EXPECT_EQ(u32At(file, ot::otd::kVersionOffset), 3u);
    EXPECT_EQ(u32At(file, ot::otd::kLevelOffset), 50u);
    EXPECT_EQ(u32At(file, ot::otd::kRecordCountOffset), 2u);
    EXPECT_EQ(u32At(file, ot::otd::kRingCountOffset), 3u);
    EXPECT_EQ(u32At(file, ot::otd::kPointCountOffset), 4u);
    EXPECT_EQ(u32At(file, ot::otd::kQuantizationOffset), 1000000u);

    // Rings are packed one after another in ring order, each starting from absolute values.
    const Bytes geometry{0x02, 0x04, 0x02, 0x02, 0x01, 0x01, 0x80, 0x89, 0x7A, 0x80, 0x89, 0x7A};
    const uint32_t geometryBytes = u32At(file, ot::otd::kGeometryBytesOffset);
    ASSERT_EQ(geometryBytes, geometry.size());
    // The records follow the header, then the ring entries, then the geometry, with the string
    // table ending the file.
    const size_t ringBlock = ot::otd::kHeaderSize + 2 * ot::otd::kRecordSize;
    const size_t geometryBlock = ringBlock + 3 * ot::otd::kRingSize;
    EXPECT_EQ(Bytes(file.begin() + geometryBlock, file.begin() + geometryBlock + geometryBytes), geometry);
    // These are byte offsets into the geometry block: ring 0, with two points, takes bytes 0 to 3;
    // ring 1 takes bytes 4 and 5; ring 2 takes the last six of the twelve.
    const uint32_t offsets[]{0, 4, 6};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Ring entries are read 16 bytes apart, with the geometry offset at +4, the flags at +8
        // and the ring's third value at +12.
        EXPECT_EQ(u32At(file, ringBlock + 16 * i + 4), offsets[i]);
    }
    EXPECT_EQ(u32At(file, ringBlock + 16 * 2 + 8), ot::kRingOpen);
    EXPECT_EQ(u32At(file, ringBlock + 16 * 2 + 12), 3u);

    // The table starts and ends with NUL; offset 0 is the empty text.
    const uint32_t stringBytes = u32At(file, ot::otd::kStringBytesOffset);
    const std::string table(file.end() - stringBytes, file.end());
    EXPECT_EQ(table, std::string("\0Alpha\0ALP\0Beta\0", 16));
    EXPECT_EQ(file.size(), geometryBlock + geometryBytes + stringBytes);

    // The second record: strings, ring reference and the bounding box from its points.
    ot::CountryRecord rb;
    std::memcpy(&rb, file.data() + ot::otd::kHeaderSize + ot::otd::kRecordSize, sizeof rb);
    // In the table \0Alpha\0ALP\0Beta\0, Beta starts at 11, and the local name reuses Alpha at
    // offset 1.
    EXPECT_EQ(rb.name, 11u);
    EXPECT_EQ(rb.localName, 1u);
    EXPECT_EQ(rb.kind, 0u);
    // Item a owns rings 0 and 1, so b's single ring is index 2.
    EXPECT_EQ(rb.firstRing, 2u);
    EXPECT_EQ(rb.ringCount, 1u);
    EXPECT_EQ(rb.minLon, 1.0f);
    EXPECT_EQ(rb.maxLat, 1.0f);
}

TEST(OtdWriter, TextsEndAtTheirFirstNul) {
    ot::OtdWriter writer;
    EXPECT_EQ(writer.addString(""), 0u);
    const uint32_t ab = writer.addString(std::string_view("ab\0cd", 5));
    // The empty text is offset 0, and ab\0cd is cut at its NUL, so it shares the offset of ab.
    EXPECT_EQ(writer.addString("ab"), ab);
}

TEST(OtdWriter, GivenBoundsStayForItemsWithoutPoints) {
    ot::OtdWriter writer;
    ot::OtdItem place;
    place.minLon = 9.9f;
    place.maxLat = 53.6f;
    writer.add(place);
    const Bytes file = writer.bytes();
    ot::CountryRecord r;
    std::memcpy(&r, file.data() + ot::otd::kHeaderSize, sizeof r);
    EXPECT_EQ(r.minLon, 9.9f);
    EXPECT_EQ(r.maxLat, 53.6f);
    EXPECT_EQ(r.ringCount, 0u);
}

// writeFile returns false and fills err with a message naming the path when the file cannot be
// written.
TEST(OtdWriter, UnwritableFileIsReported) {
    ot::OtdWriter writer;
    std::string err;
    EXPECT_FALSE(writer.writeFile("/nonexistent-folder/x.otd", &err));
    EXPECT_EQ(err, "Datei kann nicht geschrieben werden: /nonexistent-folder/x.otd");
}

}  // namespace
