#pragma once
// Where the program keeps its own files.

#include <QString>

namespace mirvak {

// The program's data folder: <GenericDataLocation>/MIRVAK.qx (Session.json, the catalogue caches).
// Not created here; writers create it when they first write.
QString appDataDirectory();

} // namespace mirvak
