#pragma once
// Holding → in a real viewer window over a camera: how many photos the camera reads whole against how
// many the window paints.
//
// The camera is the tests' fake camera device serving camera-like 24-megapixel JPEGs at a fixed
// transfer rate (each chunk answered after its length at that rate), opened through a camera
// session and a window's camera image source, with neighbour preloading off. The window is a real
// viewer window (controller, document, navigator, content), shown on the platform the run is given;
// the keys go through the program's held-key navigation.
//
// Two ways the arrow key arrives: as a held key (a first press, then auto-repeat presses at the
// keyboard's repeat rate until the last photo is shown), and as one press and release per repeat
// (what a quick tapping, or a keyboard whose repeats are not marked as such, gives). The walk ends
// once the last photo is shown and the camera has gone quiet.

#include <chrono>

namespace mirvak::bench {

struct CameraHoldRun {
    bool ok = false;      // false when the window never showed the last photo
    int photos = 0;       // on the camera
    int readWhole = 0;    // photos whose every byte the camera transferred
    int painted = 0;      // photos the image view painted
    double bytesRead = 0; // every byte the camera transferred, over one photo's size
    double toLastMs = 0;  // from the first press to the last photo shown
};

enum class KeyArrival { autoRepeat, pressEach };

// Runs one walk through `photos` photos; needs a QApplication.
CameraHoldRun holdThroughCamera(int photos, double bytesPerSecond, std::chrono::milliseconds repeatInterval,
                                KeyArrival arrival);

} // namespace mirvak::bench
