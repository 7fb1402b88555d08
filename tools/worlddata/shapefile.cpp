/*
 * Loads a shapefile pair into Shape records: readShapefile reads both files whole, readGeometry
 * appends one Shape per .shp record, then readAttributes fills each Shape's attributes from the
 * .dbf record at the same position. Geometry must come first, since the attribute pass requires as
 * many records as shapes already read. Header numbers are big-endian, the rest little-endian.
 */
#include "shapefile.hpp"

#include <cstdint>
#include <cstring>

#include "text.hpp"

namespace worlddata {

namespace {

uint32_t u32le(const std::string& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
uint32_t u32be(const std::string& b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t u16le(const std::string& b, size_t at) {
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}
double f64le(const std::string& b, size_t at) {
    double v;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}

bool readGeometry(const std::string& shp, std::vector<Shape>* shapes, std::string* err) {
    // The file must hold the whole 100-byte header and start with the big-endian file code 9994.
    if (shp.size() < 100 || u32be(shp, 0) != 9994) {
        if (err) *err = "not a shapefile";
        return false;
    }
    size_t at = 100;
    // Each record is an 8-byte header (record number, then content length) followed by its
    // content; a tail shorter than 12 bytes ends the loop without an error.
    while (at + 12 <= shp.size()) {
        // The length counts 16-bit words: 10 words give 20 bytes, the size of a point record.
        const size_t length = size_t(u32be(shp, at + 4)) * 2;
        const size_t body = at + 8;
        if (body + length > shp.size()) {
            if (err) *err = "truncated shape record";
            return false;
        }
        Shape shape;
        const uint32_t type = u32le(shp, body);
        if (type == 1 && length >= 20) {
            shape.parts.push_back({{f64le(shp, body + 4), f64le(shp, body + 12)}});
        } else if ((type == 3 || type == 5) && length >= 44) {
            const uint32_t partCount = u32le(shp, body + 36);
            const uint32_t pointCount = u32le(shp, body + 40);
            const size_t partsAt = body + 44;
            const size_t pointsAt = partsAt + size_t(partCount) * 4;
            if (pointsAt + size_t(pointCount) * 16 > body + length) {
                if (err) *err = "shape record too short for its points";
                return false;
            }
            for (uint32_t p = 0; p < partCount; ++p) {
                const uint32_t first = u32le(shp, partsAt + p * 4);
                // A part runs up to the next part's start, the last one up to the point count:
                // starts {0, 5} with 9 points give points 0..4 and 5..8.
                const uint32_t end = p + 1 < partCount ? u32le(shp, partsAt + (p + 1) * 4) : pointCount;
                std::vector<ot::Point> part;
                for (uint32_t i = first; i < end && i < pointCount; ++i) {
                    part.push_back({f64le(shp, pointsAt + i * 16), f64le(shp, pointsAt + i * 16 + 8)});
                }
                shape.parts.push_back(std::move(part));
            }
        } else if (type != 0) {
            if (err) *err = "unsupported shape type " + std::to_string(type);
            return false;
        }
        shapes->push_back(std::move(shape));
        at = body + length;
    }
    return true;
}

bool readAttributes(const std::string& dbf, std::vector<Shape>* shapes, std::string* err) {
    if (dbf.size() < 32) {
        if (err) *err = "attribute file too small";
        return false;
    }
    // Record count at 4, header size at 8, record size at 10; 32-byte field descriptors follow
    // from offset 32 up to a 0x0D byte.
    const uint32_t count = u32le(dbf, 4);
    const size_t headerSize = u16le(dbf, 8);
    const size_t recordSize = u16le(dbf, 10);
    struct Field {
        std::string name;
        size_t offset;
        size_t length;
    };
    std::vector<Field> fields;
    size_t offset = 1;  // deletion flag
    for (size_t at = 32; at + 32 <= headerSize && dbf[at] != 0x0D; at += 32) {
        std::string name(dbf.data() + at, 11);
        name.resize(std::strlen(name.c_str()));
        const size_t length = static_cast<unsigned char>(dbf[at + 16]);
        fields.push_back({name, offset, length});
        offset += length;
    }
    if (count != shapes->size() || headerSize + size_t(count) * recordSize > dbf.size()) {
        if (err) *err = "attribute records do not match the shapes";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = headerSize + size_t(i) * recordSize;
        for (const Field& f : fields) {
            if (f.offset + f.length > recordSize) continue;
            (*shapes)[i].attributes[f.name] = trim(std::string_view(dbf.data() + at + f.offset, f.length));
        }
    }
    return true;
}

}  // namespace

bool readShapefile(const std::string& base, std::vector<Shape>* shapes, std::string* err) {
    shapes->clear();
    std::string shp, dbf;
    if (!readFile(base + ".shp", &shp, err) || !readFile(base + ".dbf", &dbf, err)) return false;
    std::string why;
    // File errors pass through as readFile wrote them; parse errors get the base path in front.
    if (!readGeometry(shp, shapes, &why) || !readAttributes(dbf, shapes, &why)) {
        if (err) *err = base + ": " + why;
        return false;
    }
    return true;
}

}  // namespace worlddata
