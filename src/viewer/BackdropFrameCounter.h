#pragma once
// A count of the backdrop frames this process has drawn, for measuring an idle window from outside.
// Off unless the environment variable MIRVAK_BACKDROP_FRAME_COUNTER names a file: the count is then
// kept in the first 8 bytes of that file (a native-endian 64-bit integer), mapped shared, so another
// process reads it at any moment without asking this one. Counting costs no system call.
//
// GUI thread only.

namespace mirvak {

class BackdropFrameCounter
{
public:
    BackdropFrameCounter() = delete;

    static void frameDrawn();
};

} // namespace mirvak
