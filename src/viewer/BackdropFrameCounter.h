#pragma once
// Counts of the backdrop frames this process has made (the frame timer's ticks, each placing the
// circles anew) and drawn (paints at a new time), for measuring an idle window from outside. Off
// unless the environment variable MIRVAK_BACKDROP_FRAME_COUNTER names a file: the counts are then
// kept in its first 16 bytes (made, then drawn: native-endian 64-bit integers), mapped shared, so
// another process reads them at any moment without asking this one. Counting costs no system call.
//
// GUI thread only.

namespace mirvak {

class BackdropFrameCounter
{
public:
    BackdropFrameCounter() = delete;

    static void frameMade();
    static void frameDrawn();
};

} // namespace mirvak
