#pragma once
// One map tile of the XYZ scheme: zoom level z, column x and row y (0 ... 2^z - 1 each).

#include <QHashFunctions>
#include <QMetaType>

namespace mirvak {

struct TileKey {
    int z = 0;
    int x = 0;
    int y = 0;

    bool isValid() const { return z >= 0 && z <= 30 && x >= 0 && y >= 0 && x < (1 << z) && y < (1 << z); }
    friend bool operator==(const TileKey &, const TileKey &) = default;
};

inline size_t qHash(const TileKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.z, key.x, key.y);
}

} // namespace mirvak

Q_DECLARE_METATYPE(mirvak::TileKey)
