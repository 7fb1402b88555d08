/*
 * Tests loading .otd files into Dataset: a file written by OtdWriter reads back with its header
 * values, records, rings, texts and points; ring geometry decodes from raw bytes; each kind of
 * damaged file is refused with its own message; and detail levels are chosen by scale. Most tests
 * write bytes into a TempFolder, patch single 32-bit fields with withU32 and load the result. A
 * failed load empties the tables but keeps the path and header values of the last good load.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "ot/dataset.hpp"
#include "ot/otd_writer.hpp"
#include "temp_folder.hpp"

namespace {

using ot::Dataset;
using ot::OtdItem;
using ot::OtdRing;
using ot::OtdWriter;
using ot::Point;
using ot::RingRecord;

// At a quantisation of one million, one stored unit is one millionth of a degree.
constexpr double kMicro = 1e-6;

// Two items: a square with a hole, and an open line that crosses 180 degrees.
OtdWriter sampleWriter() {
    // Quantisation one million and level 110; the round-trip test expects both back from the
    // header.
    OtdWriter writer(1000000, 110);
    OtdItem island;
    island.name = "Iceland";
    island.localName = "Island";
    island.iso = "ISL";
    island.continent = "Europe";
    island.population = 370000;
    island.gdp = 27000;
    island.labelLon = -18.5f;
    island.labelLat = 64.9f;
    island.rank = 3;
    island.rings.push_back({{{-24.5, 63.3}, {-13.5, 63.3}, {-13.5, 66.6}, {-24.5, 66.6}}, 0, 0});
    // Four outer points, three hole points and the line's three make the 10 points set.points must
    // report.
    island.rings.push_back({{{-20.0, 64.0}, {-19.0, 65.0}, {-18.0, 64.0}}, ot::kRingHole, 0});
    writer.add(island);

    OtdItem line;
    line.name = "Dateline";
    line.kind = "border";
    // The line jumps from 179.5 to -179.75; the round trip must return these longitudes exactly as
    // written.
    line.rings.push_back({{{179.5, -16.0}, {-179.75, -16.5}, {-179.0, -17.25}}, ot::kRingOpen, 1});
    writer.add(line);
    return writer;
}

TEST(DatasetLoad, RoundTripKeepsRecordsRingsTextsAndPoints) {
    ot::test::TempFolder tmp;
    // err starts non-empty so the later check shows that a successful load clears it.
    std::string err = "stale";
    const std::string file = tmp.file("sample.otd");
    ASSERT_TRUE(sampleWriter().writeFile(file, &err)) << err;

    Dataset set;
    ASSERT_TRUE(set.load(file, &err)) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(set.path, file);
    EXPECT_EQ(set.level, 110);
    EXPECT_EQ(set.quantization, 1000000);
    EXPECT_EQ(set.points, 10u);
    ASSERT_EQ(set.records.size(), 2u);
    ASSERT_EQ(set.rings.size(), 3u);

    const ot::CountryRecord& a = set.records[0];
    EXPECT_STREQ(set.str(a.name), "Iceland");
    EXPECT_STREQ(set.str(a.localName), "Island");
    EXPECT_STREQ(set.str(a.iso), "ISL");
    EXPECT_STREQ(set.str(a.continent), "Europe");
    EXPECT_STREQ(set.str(a.kind), "");
    EXPECT_EQ(a.population, 370000);
    EXPECT_EQ(a.gdp, 27000);
    EXPECT_FLOAT_EQ(a.labelLon, -18.5f);
    EXPECT_FLOAT_EQ(a.rank, 3.0f);
    // minZoom was never set on the item and must come back as NaN.
    EXPECT_TRUE(std::isnan(a.minZoom));
    EXPECT_EQ(a.firstRing, 0u);
    EXPECT_EQ(a.ringCount, 2u);
    EXPECT_FLOAT_EQ(a.minLon, -24.5f);
    EXPECT_FLOAT_EQ(a.maxLat, 66.6f);
    EXPECT_EQ(set.rings[1].flags, ot::kRingHole);

    const ot::CountryRecord& b = set.records[1];
    EXPECT_STREQ(set.str(b.name), "Dateline");
    EXPECT_STREQ(set.str(b.kind), "border");
    // Ring indexes run on across records: Iceland owns rings 0 and 1, so the line's ring is 2.
    EXPECT_EQ(b.firstRing, 2u);
    EXPECT_EQ(b.ringCount, 1u);
    EXPECT_EQ(set.rings[2].flags, ot::kRingOpen);
    EXPECT_EQ(set.rings[2].part, 1u);

    std::vector<Point> pts;
    set.decodeRing(set.rings[2], &pts);
    const std::vector<Point> want{{179.5, -16.0}, {-179.75, -16.5}, {-179.0, -17.25}};
    ASSERT_EQ(pts.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        // Half a unit of tolerance: a point may round to the nearest millionth of a degree but no
        // further.
        EXPECT_NEAR(pts[i].lon, want[i].lon, kMicro / 2);
        EXPECT_NEAR(pts[i].lat, want[i].lat, kMicro / 2);
    }
    // pts is reused; after decoding ring 0 it holds just that ring's four points, not the line's
    // three as well.
    set.decodeRing(set.rings[0], &pts);
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_NEAR(pts[3].lon, -24.5, kMicro / 2);
    EXPECT_NEAR(pts[3].lat, 66.6, kMicro / 2);
}

// Geometry bytes decoded at a quantisation of one million.
TEST(DatasetDecode, ByteExamples) {
    // Each case decodes its bytes as the whole geometry block of a fresh Dataset.
    struct Case {
        const char* what;
        std::vector<uint8_t> geometry;
        RingRecord ring;
        std::vector<Point> want;
    };
    // The largest 32-bit signed value, 2147483647.
    const uint32_t big = 0x7FFFFFFF;
    // Values are zigzag varints: 0x01 is -1, 0x02 is 1 and 0x04 is 2, seven bits per byte, with
    // the high bit asking for another byte; 0x80 0x01 is 128, which zigzags to 64. Each point adds
    // its deltas to the previous point of the same ring. The first RingRecord field is the point
    // count, the second the byte offset into the geometry. In the wrap case 0x7FFFFFFF plus one
    // unit becomes -2147483648.
    const std::vector<Case> cases{
        {"01 01 is minus one unit each", {0x01, 0x01}, {1, 0, 0, 0}, {{-kMicro, -kMicro}}},
        {"02 04 is one and two units", {0x02, 0x04}, {1, 0, 0, 0}, {{kMicro, 2 * kMicro}}},
        {"second pair adds to the first", {0x02, 0x04, 0x02, 0x02}, {2, 0, 0, 0}, {{kMicro, 2 * kMicro}, {2 * kMicro, 3 * kMicro}}},
        {"each ring starts from zero", {0x02, 0x04, 0x02, 0x02}, {1, 2, 0, 0}, {{kMicro, kMicro}}},
        {"two-byte varint", {0x80, 0x01, 0x00}, {1, 0, 0, 0}, {{64 * kMicro, 0}}},
        {"five-byte varint keeps only four bits of the last byte", {0xFE, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}, {1, 0, 0, 0},
         {{big * kMicro, 0}}},
        {"sums wrap around in 32 bits", {0xFE, 0xFF, 0xFF, 0xFF, 0x0F, 0x00, 0x02, 0x00}, {2, 0, 0, 0},
         {{big * kMicro, 0}, {-2147483648.0 * kMicro, 0}}},
        {"more points claimed than stored", {0x02, 0x04}, {5, 0, 0, 0}, {{kMicro, 2 * kMicro}}},
        {"block ends between longitude and latitude", {0x02, 0x04, 0x02}, {2, 0, 0, 0}, {{kMicro, 2 * kMicro}}},
        {"block ends inside a varint", {0x02, 0x04, 0x82}, {2, 0, 0, 0}, {{kMicro, 2 * kMicro}}},
        {"fifth byte asking for a sixth stops", {0x02, 0x04, 0x80, 0x80, 0x80, 0x80, 0x81, 0x00, 0x00}, {3, 0, 0, 0},
         {{kMicro, 2 * kMicro}}},
        {"offset at the end gives nothing", {0x02, 0x04}, {1, 2, 0, 0}, {}},
        {"offset past the end gives nothing", {0x02, 0x04}, {1, 9, 0, 0}, {}},
        {"zero points", {0x02, 0x04}, {0, 0, 0, 0}, {}},
        {"a huge count stays within the block", {0x02, 0x04}, {0xFFFFFFFF, 0, 0, 0}, {{kMicro, 2 * kMicro}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dataset set;
        set.quantization = 1000000;
        set.geometry = c.geometry;
        // pts starts with a stray point, so every case also shows that decodeRing replaces the
        // output instead of appending to it.
        std::vector<Point> pts{{9, 9}};
        set.decodeRing(c.ring, &pts);
        ASSERT_EQ(pts.size(), c.want.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            EXPECT_NEAR(pts[i].lon, c.want[i].lon, 1e-12);
            EXPECT_NEAR(pts[i].lat, c.want[i].lat, 1e-12);
        }
    }
}

// Returns a copy of bytes with value written at offset by the format's own putU32.
std::vector<uint8_t> withU32(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
    ot::otd::putU32(&bytes, offset, value);
    return bytes;
}

TEST(DatasetLoad, EachDamageGivesItsMessageAndEmptiesTheSet) {
    ot::test::TempFolder tmp;
    const std::vector<uint8_t> good = sampleWriter().bytes();
    // The ring table follows the header and the two records; ring entries are 16 bytes each, point
    // count at +0 and geometry offset at +4.
    const size_t ringBlock = ot::otd::kHeaderSize + 2 * ot::otd::kRecordSize;
    const size_t firstRecord = ot::otd::kHeaderSize;
    const uint32_t geometrySize = [&] {
        uint32_t v;
        std::memcpy(&v, good.data() + ot::otd::kGeometryBytesOffset, 4);
        return v;
    }();

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;  // written to a file called `name`
        std::string message;         // the path follows unless `sizeText`
        bool sizeText = false;
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> allRingsClaimTheBlock = good;
    for (size_t ring = 0; ring < 3; ++ring) {
        // Each of the three rings claims 0xFFFFFFFF points from offset 0, so the claimed total is
        // far more than the geometry can hold.
        allRingsClaimTheBlock = withU32(allRingsClaimTheBlock, ringBlock + 16 * ring, 0xFFFFFFFF);
        allRingsClaimTheBlock = withU32(allRingsClaimTheBlock, ringBlock + 16 * ring + 4, 0);
    }
    std::vector<uint8_t> badMagic = good;
    // Byte 3 lies in the magic, so this file must be refused as not an .otd file.
    badMagic[3] = '2';
    const std::vector<Case> cases{
        {"small.otd", std::vector<uint8_t>(good.begin(), good.begin() + 39), "Datei zu klein: "},
        {"empty.otd", {}, "Datei zu klein: "},
        {"magic.otd", badMagic, "keine .otd-Datei: "},
        {"version.otd", withU32(good, ot::otd::kVersionOffset, 2), "veraltete oder unbekannte Formatversion in "},
        {"quant0.otd", withU32(good, ot::otd::kQuantizationOffset, 0), "ungueltiger Quantisierungsfaktor in "},
        {"quantneg.otd", withU32(good, ot::otd::kQuantizationOffset, 0xFFFFFFFF), "ungueltiger Quantisierungsfaktor in "},
        {"longer.otd", longer, "Groesse passt nicht: erwartet " + std::to_string(good.size()) + ", gelesen " +
                                   std::to_string(good.size() + 1) + " (",
         true},
        {"shorter.otd", std::vector<uint8_t>(good.begin(), good.end() - 1),
         "Groesse passt nicht: erwartet " + std::to_string(good.size()) + ", gelesen " + std::to_string(good.size() - 1) + " (",
         true},
        {"counts.otd", withU32(good, ot::otd::kRingCountOffset, 0xFFFFFFFF), "Groesse passt nicht: erwartet " +
                           std::to_string(good.size() + 16ull * (0xFFFFFFFFull - 3)) + ", gelesen " +
                           std::to_string(good.size()) + " (",
         true},
        {"ring.otd", withU32(good, ringBlock + 16 + 4, geometrySize + 1), "Ring zeigt ausserhalb der Geometrie: "},
        {"refs.otd", withU32(good, firstRecord + 36, 4), "Land verweist auf nicht vorhandene Ringe: "},
        // Each ring claims the whole block: decoding them all would read it once per ring.
        {"points.otd", allRingsClaimTheBlock, "Ringe beanspruchen mehr Punkte, als die Geometrie fasst: "},
        // 0xFFFFFFFF + 2 wraps to 1 in 32 bits and must still count as past the rings.
        {"wrap.otd", withU32(withU32(good, firstRecord + 32, 0xFFFFFFFF), firstRecord + 36, 2),
         "Land verweist auf nicht vorhandene Ringe: "},
    };

    // A set that loaded before keeps its path and header values through a failed load.
    const std::string goodPath = tmp.write("good.otd", good);
    // Record offsets used below: +32 is the first ring and +36 the ring count. counts.otd claims
    // 0xFFFFFFFF rings, so the expected size grows by 16 bytes for each ring beyond the three
    // there are.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = tmp.write(c.name, c.bytes);
        Dataset set;
        std::string err;
        // The same Dataset loads the good file first, so the checks below show what a failed load
        // leaves behind.
        ASSERT_TRUE(set.load(goodPath, &err)) << err;
        EXPECT_FALSE(set.load(file, &err));
        // Size messages close with the path in parentheses; every other message ends with the bare
        // path.
        EXPECT_EQ(err, c.sizeText ? c.message + file + ")" : c.message + file);
        EXPECT_TRUE(set.records.empty());
        EXPECT_TRUE(set.rings.empty());
        EXPECT_TRUE(set.geometry.empty());
        EXPECT_TRUE(set.strings.empty());
        EXPECT_EQ(set.path, goodPath);
        EXPECT_EQ(set.level, 110);
        EXPECT_EQ(set.quantization, 1000000);
        EXPECT_EQ(set.points, 10u);
        // Loading with no place for a message must still return false.
        EXPECT_FALSE(set.load(file, nullptr));
    }
}

TEST(DatasetLoad, TextsLongerThan1024BytesAreRefused) {
    // Records that all name one huge text would cost its whole length at every name lookup.
    ot::test::TempFolder tmp;
    struct Case {
        size_t nameBytes;
        size_t localBytes;
        bool loads;
    };
    // 1024 bytes is the longest text accepted; one more byte in the name, or a 4000-byte local
    // name, refuses the whole file.
    for (const Case c : {Case{1024, 3, true}, Case{1025, 3, false}, Case{5, 4000, false}}) {
        SCOPED_TRACE(testing::Message() << c.nameBytes << " " << c.localBytes);
        OtdWriter writer(1000000, 110);
        for (int i = 0; i < 3; ++i) {
            OtdItem item;
            item.name = std::string(c.nameBytes, 'a');
            item.localName = std::string(c.localBytes, 'b');
            writer.add(item);
        }
        const std::string file = tmp.write("texts.otd", writer.bytes());
        Dataset set;
        std::string err;
        EXPECT_EQ(set.load(file, &err), c.loads);
        EXPECT_EQ(err, c.loads ? "" : "Text laenger als 1024 Bytes in " + file);
    }
}

TEST(DatasetLoad, AnythingButARegularFileIsSaidToBeWhatItIs) {
    ot::test::TempFolder tmp;
    // Opening a FIFO that no one writes to would wait for good.
    const std::string fifo = tmp.file("fifo.otd");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = tmp.file("zero.otd");
    // A link to a device and a link to itself must both be reported as not a regular file, the
    // self-link included.
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::string loop = tmp.file("loop.otd");
    std::filesystem::create_symlink("loop.otd", loop);
    const std::pair<std::string, std::string> cases[] = {
        {tmp.file("missing.otd"), "Datei nicht gefunden: "},
        {tmp.path(), "Keine reguläre Datei: "},
        {fifo, "Keine reguläre Datei: "},
        {"/dev/zero", "Keine reguläre Datei: "},
        {zero, "Keine reguläre Datei: "},
        {loop, "Keine reguläre Datei: "},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        Dataset set;
        std::string err;
        EXPECT_FALSE(set.load(file, &err));
        EXPECT_EQ(err, message + file);
        // The load fails before any header is read, so a fresh Dataset keeps its defaults: empty
        // path and quantization 1.
        EXPECT_EQ(set.path, "");
        EXPECT_EQ(set.quantization, 1);
    }
}

TEST(DatasetLoad, SizeMessageIsCutAt255Bytes) {
    ot::test::TempFolder tmp;
    std::vector<uint8_t> bytes = sampleWriter().bytes();
    bytes.push_back(0);
    // The size message repeats the path, so a 200-character file name pushes it past 255 bytes;
    // the result is cut to exactly 255 and keeps its start.
    const std::string file = tmp.write(std::string(200, 'x') + ".otd", bytes);
    Dataset set;
    std::string err;
    EXPECT_FALSE(set.load(file, &err));
    EXPECT_EQ(err.size(), 255u);
    EXPECT_EQ(err.rfind("Groesse passt nicht: erwartet ", 0), 0u);
}

TEST(DatasetLoad, EdgesThatLoad) {
    ot::test::TempFolder tmp;
    // Quantisation 1, level 0 and no items; the bytes are then cut back to the header alone.
    OtdWriter empty(1, 0);
    std::vector<uint8_t> bare = empty.bytes();
    // A bare 40-byte file with no string table at all.
    bare.resize(ot::otd::kHeaderSize);
    // The string-table size field is zeroed so the header matches the cut file and the size check
    // passes.
    bare = withU32(bare, ot::otd::kStringBytesOffset, 0);

    Dataset set;
    std::string err;
    ASSERT_TRUE(set.load(tmp.write("bare.otd", bare), &err)) << err;
    // With no stored table the loader supplies a single NUL, and an offset past it, such as 12345,
    // reads as the empty string.
    EXPECT_EQ(set.strings, std::vector<char>{'\0'});
    EXPECT_STREQ(set.str(0), "");
    EXPECT_STREQ(set.str(12345), "");

    // A string table without its closing NUL gets one.
    OtdWriter named(1, 0);
    OtdItem item;
    item.name = "Ende";
    named.add(item);
    std::vector<uint8_t> open = named.bytes();
    // pop_back removes the table's final NUL; the size field must shrink with it or the size check
    // refuses the file. The loader then appends a NUL, giving 6 bytes.
    open.pop_back();
    open = withU32(open, ot::otd::kStringBytesOffset, 5);  // "\0Ende"
    ASSERT_TRUE(set.load(tmp.write("open.otd", open), &err)) << err;
    EXPECT_EQ(set.strings.size(), 6u);
    EXPECT_STREQ(set.str(set.records[0].name), "Ende");

    // A ring that starts at the end of the geometry, and a record that ends exactly at the last ring.
    OtdWriter edge(1000000, 0);
    edge.addRing({{{1.0, 2.0}}, 0, 0});
    // Ring 1 has no points, so its geometry offset equals the end of the geometry; the record then
    // starts at ring 2 with no rings, ending exactly at the table's end.
    const uint32_t atEnd = edge.addRing({{}, 0, 0});
    ot::CountryRecord none{};
    none.firstRing = 2;
    none.ringCount = 0;
    edge.addRecord(none);
    // The patch at header + 96 + 16 sets ring 1's point count to 1, so it claims a point where no
    // bytes remain; the load still succeeds and decoding yields nothing.
    ASSERT_TRUE(set.load(tmp.write("edge.otd", withU32(edge.bytes(), ot::otd::kHeaderSize + 96 + 16 + 0, 1)), &err))
        << err;
    std::vector<Point> pts;
    set.decodeRing(set.rings[atEnd], &pts);
    EXPECT_TRUE(pts.empty());
    EXPECT_EQ(set.rings[atEnd].geometryOffset, set.geometry.size());
}

TEST(DetailLevel, ScaleBands) {
    // Scales below 2 pick level 110, scales from 2 up to below 6 pick 50, and 6 or more pick 10;
    // NaN falls to 10 and minus infinity to 110.
    const struct {
        double scale;
        int level;
    } cases[]{{0.01, 110}, {1.999, 110}, {2.0, 50}, {5.999, 50}, {6.0, 10}, {1e9, 10},
              {std::numeric_limits<double>::quiet_NaN(), 10}, {-std::numeric_limits<double>::infinity(), 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(ot::chooseDetailLevel(c.scale), c.level);
    }
}

}  // namespace
