#pragma once
// The verified write of a position into a local JPEG, step by step (PhotoLocation::write() is this
// without an observer):
//   1 the photo's attributes (lstat: a symbolic link is not followed)   8 create the copy
//   2 a regular file, else invalidSource                                 9 write and sync it
//   3 a valid coordinate, else invalidSource                            10 read it back: equal bytes
//   4 a JPEG by content, else invalidSource                             11 its position as asked
//   5 the photo's bytes (at most 1 GiB, else EFBIG)                     12 its recipe as the photo's
//   6 the new bytes (JpegGpsWriter), else metadata                      13 the photo unchanged
//   7 the copy's name beside the photo; stale copies removed            14 name the copy and close it
//                                                                       15 rename it over the photo
//                                                                       16 remove the copy
// The copy is made unnamed in the photo's folder (O_TMPFILE) with the photo's permission bits,
// written and read back through that one descriptor, and linked in under its name only after every
// check, just before the rename: a write killed before that leaves nothing behind. Where the file
// system has no unnamed files (vfat, exFAT: O_TMPFILE fails with EOPNOTSUPP, EISDIR or EINVAL), or
// /proc is not there to link one in, the copy is created under its name at once (O_CREAT | O_EXCL |
// O_NOFOLLOW); the copies such killed writes leave are removed by a later write in the same folder
// (PhotoLocationLeftovers). A named copy is removed on every way out (after step 15 it is the
// photo, and its old name is gone). A file the write did not create is never removed.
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
        nameTemporary,
        rename,
        removeTemporary,
    };
    static constexpr int kStepCount = 16;

    // The system calls an observer can make fail. createTemporary is asked before each attempt to
    // create the copy: the unnamed one first, then, when that is not supported, the named one.
    enum class Operation { createTemporary, setPermissions, truncate, write, sync, link, close, rename };

    class Observer
    {
    public:
        virtual ~Observer() = default;
        // Step `step` ended successfully. From step 7 on, `temporaryPath` reaches the copy: at step 7
        // the name it will have; while it has none, "/proc/self/fd/N" of its descriptor; then its
        // name.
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
