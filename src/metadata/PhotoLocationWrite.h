#pragma once
// The verified write of a position into a local JPEG, step by step (PhotoLocation::write() is this
// without an observer):
//   1 the photo's attributes (lstat: a symbolic link is not followed)   8 create the temporary file
//   2 a regular file, else invalidSource                                 9 write, sync and close it
//   3 a valid coordinate, else invalidSource                            10 read it back: equal bytes
//   4 a JPEG by content, else invalidSource                             11 its position as asked
//   5 the photo's bytes (at most 1 GiB, else EFBIG)                     12 its recipe as the photo's
//   6 the new bytes (JpegGpsWriter), else metadata                      13 the photo unchanged
//   7 the temporary file's name beside the photo                        14 rename it over the photo
//                                                                       15 remove the temporary file
// The temporary file is created exclusively (O_CREAT | O_EXCL | O_NOFOLLOW) with the photo's
// permission bits, written through that one descriptor, and removed on every way out once it was
// created (after step 14 it is the photo, and its old name is gone). A file the write did not
// create is never removed.
//
// The observer is the seam for tests and the crash-safety helper: it hears the end of each step
// and may make a system call of the write fail with an errno of its choice.
//
// Blocking (disk and sync); any thread but the GUI thread. No shared state.

#include "metadata/PhotoLocation.h"

#include <QString>

namespace mirvak {

class PhotoLocationWrite
{
public:
    enum class Step {
        attributes = 1,
        regularFile,
        coordinate,
        localJPEG,
        readPhoto,
        buildBytes,
        temporaryName,
        createTemporary,
        writeTemporary,
        readBack,
        position,
        recipe,
        unchanged,
        rename,
        removeTemporary,
    };
    static constexpr int kStepCount = 15;

    // The system calls an observer can make fail.
    enum class Operation { createTemporary, setPermissions, truncate, write, sync, close, rename };

    class Observer
    {
    public:
        virtual ~Observer() = default;
        // Step `step` ended successfully. `temporaryPath` is the temporary file's path from step 7 on.
        virtual void afterStep(Step step, const QString &temporaryPath)
        {
            Q_UNUSED(step);
            Q_UNUSED(temporaryPath);
        }
        // Called before each such call: a non-zero errno makes the call fail with it, unmade.
        virtual int failure(Operation operation)
        {
            Q_UNUSED(operation);
            return 0;
        }
    };

    // The largest difference between the position asked for and the one read back.
    static constexpr double kPositionTolerance = 0.000001;

    static PhotoLocation::WriteResult run(double latitude, double longitude, const QString &path,
                                          Observer *observer = nullptr);
};

} // namespace mirvak
