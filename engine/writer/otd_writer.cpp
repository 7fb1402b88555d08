/*
 * Builds an OTD byte image in memory from items that carry texts, bounds and point rings, then
 * returns or saves it. Each add interns the item's texts into one shared NUL-terminated string
 * table, appends its rings as zigzag varint deltas of quantized coordinates to one geometry
 * buffer, and stores a fixed record pointing at its first ring. bytes() writes a header of counts
 * and section sizes, then records, rings, geometry and strings in that order.
 */
#include "ot/otd_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ot {

namespace otd {

// Maps signed to unsigned so small magnitudes stay small: 0→0, -1→1, 1→2, -2→3; for -1 the shifted
// bits 0xFFFFFFFE are flipped to 1.
uint32_t zigzag(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    return (bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u);
}

// Seven bits per byte, lowest first, with the high bit set on every byte but the last; 300 becomes
// 0xAC 0x02.
void appendVarint(std::vector<uint8_t>* out, uint32_t value) {
    while (value >= 0x80u) {
        out->push_back(static_cast<uint8_t>(value | 0x80u));
        value >>= 7;
    }
    out->push_back(static_cast<uint8_t>(value));
}

// Rounds to whole units of 1/quantization degree, so 9.99 at 1000000 gives 9990000; NaN gives 0
// and values beyond the int32 range clamp to its ends before the cast.
int32_t quantize(double degrees, int32_t quantization) {
    const double units = std::round(degrees * quantization);
    if (std::isnan(units)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(units, lo, hi));
}

void putU32(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
    if (offset + 4 > bytes->size()) bytes->resize(offset + 4, 0);
    std::memcpy(bytes->data() + offset, &value, 4);
}

}  // namespace otd

// A quantization below 1 becomes 1. The table opens with one NUL, so offset 0 is the empty string
// that every blank field shares.
OtdWriter::OtdWriter(int32_t quantization, uint32_t level)
    : quantization_(std::max(quantization, 1)), level_(level), strings_(1, '\0') {
    stringOffsets_.emplace("", 0);
}

uint32_t OtdWriter::addString(std::string_view text) {
    // Keeps only the text before the first NUL; with none, find gives npos and the min keeps the
    // whole text.
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    // Known text is not stored again and its earlier offset is returned; new text gets the table's
    // current size, so a first text "route" gets offset 1 and the table grows to 7 bytes.
    const auto [it, added] = stringOffsets_.emplace(std::string(text), static_cast<uint32_t>(strings_.size()));
    if (added) {
        strings_.insert(strings_.end(), text.begin(), text.end());
        strings_.push_back('\0');
    }
    return it->second;
}

uint32_t OtdWriter::addRing(const OtdRing& ring) {
    RingRecord record{};
    record.pointCount = static_cast<uint32_t>(ring.points.size());
    record.geometryOffset = static_cast<uint32_t>(geometry_.size());
    record.flags = ring.flags;
    record.part = ring.part;
    // Each ring starts its running sums at 0, so its first pair is absolute.
    int32_t lastLon = 0;
    int32_t lastLat = 0;
    for (const Point& p : ring.points) {
        const int32_t lon = otd::quantize(p.lon, quantization_);
        const int32_t lat = otd::quantize(p.lat, quantization_);
        // Deltas wrap in 32 bits exactly as the reader's running sums do.
        otd::appendVarint(&geometry_, otd::zigzag(static_cast<int32_t>(static_cast<uint32_t>(lon) - static_cast<uint32_t>(lastLon))));
        otd::appendVarint(&geometry_, otd::zigzag(static_cast<int32_t>(static_cast<uint32_t>(lat) - static_cast<uint32_t>(lastLat))));
        lastLon = lon;
        lastLat = lat;
    }
    pointCount_ += ring.points.size();
    rings_.push_back(record);
    return static_cast<uint32_t>(rings_.size() - 1);
}

uint32_t OtdWriter::addRecord(const CountryRecord& record) {
    records_.push_back(record);
    return static_cast<uint32_t>(records_.size() - 1);
}

uint32_t OtdWriter::add(const OtdItem& item) {
    CountryRecord r{};
    r.name = addString(item.name);
    r.iso = addString(item.iso);
    r.continent = addString(item.continent);
    r.region = addString(item.region);
    r.subregion = addString(item.subregion);
    r.economy = addString(item.economy);
    r.income = addString(item.income);
    r.kind = addString(item.kind);
    r.localName = addString(item.localName);
    r.population = item.population;
    r.gdp = item.gdp;
    r.labelLon = item.labelLon;
    r.labelLat = item.labelLat;
    r.minLon = item.minLon;
    r.minLat = item.minLat;
    r.maxLon = item.maxLon;
    r.maxLat = item.maxLat;
    r.rank = item.rank;
    r.minZoom = item.minZoom;
    r.maxZoom = item.maxZoom;
    // The item's rings are appended next, so they take indices firstRing to firstRing+ringCount-1
    // with no gaps.
    r.firstRing = static_cast<uint32_t>(rings_.size());
    r.ringCount = static_cast<uint32_t>(item.rings.size());

    bool any = false;
    // Bounds start at the first point seen, not at zero, so points all at positive longitudes do
    // not get a minimum of 0.
    double minLon = 0, minLat = 0, maxLon = 0, maxLat = 0;
    for (const OtdRing& ring : item.rings) {
        addRing(ring);
        for (const Point& p : ring.points) {
            if (!any) {
                minLon = maxLon = p.lon;
                minLat = maxLat = p.lat;
                any = true;
            }
            minLon = std::min(minLon, p.lon);
            maxLon = std::max(maxLon, p.lon);
            minLat = std::min(minLat, p.lat);
            maxLat = std::max(maxLat, p.lat);
        }
    }
    // Ring bounds replace the item's own bounds only when asked and when some point exists; they
    // come from the unquantized doubles narrowed to float.
    if (item.boundsFromRings && any) {
        r.minLon = static_cast<float>(minLon);
        r.minLat = static_cast<float>(minLat);
        r.maxLon = static_cast<float>(maxLon);
        r.maxLat = static_cast<float>(maxLat);
    }
    return addRecord(r);
}

std::vector<uint8_t> OtdWriter::bytes() const {
    std::vector<uint8_t> out(otd::kHeaderSize, 0);
    std::memcpy(out.data() + otd::kMagicOffset, "OTD1", 4);
    otd::putU32(&out, otd::kVersionOffset, otd::kVersion);
    otd::putU32(&out, otd::kLevelOffset, level_);
    otd::putU32(&out, otd::kRecordCountOffset, static_cast<uint32_t>(records_.size()));
    otd::putU32(&out, otd::kRingCountOffset, static_cast<uint32_t>(rings_.size()));
    otd::putU32(&out, otd::kPointCountOffset, static_cast<uint32_t>(pointCount_));
    otd::putU32(&out, otd::kGeometryBytesOffset, static_cast<uint32_t>(geometry_.size()));
    otd::putU32(&out, otd::kStringBytesOffset, static_cast<uint32_t>(strings_.size()));
    otd::putU32(&out, otd::kQuantizationOffset, static_cast<uint32_t>(quantization_));

    // Records and rings are copied as their in-memory bytes, kRecordSize and kRingSize per entry,
    // so the file layout follows those structs.
    const auto* recordBytes = reinterpret_cast<const uint8_t*>(records_.data());
    out.insert(out.end(), recordBytes, recordBytes + records_.size() * otd::kRecordSize);
    const auto* ringBytes = reinterpret_cast<const uint8_t*>(rings_.data());
    out.insert(out.end(), ringBytes, ringBytes + rings_.size() * otd::kRingSize);
    out.insert(out.end(), geometry_.begin(), geometry_.end());
    out.insert(out.end(), strings_.begin(), strings_.end());
    return out;
}

bool OtdWriter::writeFile(const std::string& path, std::string* err) const {
    const std::vector<uint8_t> data = bytes();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr;
    if (file) {
        ok = std::fwrite(data.data(), 1, data.size(), file) == data.size();
        // fclose runs even after a short write, and a failed close also fails the whole write.
        ok = (std::fclose(file) == 0) && ok;
    }
    if (!ok) {
        if (err) *err = "Datei kann nicht geschrieben werden: " + path;
        return false;
    }
    if (err) err->clear();
    return true;
}

}  // namespace ot
