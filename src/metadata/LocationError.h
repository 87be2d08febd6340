#pragma once
// The location write's own failures, in the order the write can meet them. Each has one message
// (PhotoLocation::WriteError::description()). The JPEG GPS writer reports only `metadata`.
//
// A plain enum: no Qt beyond Core, so that the fuzz targets can drive the writer on its own.

namespace mirvak {

enum class LocationError {
    invalidSource, // not a regular file, not a JPEG by content, or an invalid coordinate
    metadata,      // the GPS writer cannot rework the file's header segments
    verification,  // the temporary copy did not read back as written (bytes, position or recipe)
    changed,       // the photo's file changed while the copy was made and checked
};

} // namespace mirvak
