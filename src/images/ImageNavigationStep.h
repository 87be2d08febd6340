#pragma once
// How far a navigation command moves: an offset from the current image (a signed count, clamped
// into the listing or not), one end of the listing, or a random other image. Made by
// navigationStep() (ImageNavigationCommand.h) and turned into an image by ImageNavigator::target().
// A plain value.

namespace mirvak {

struct ImageNavigationStep {
    enum class Kind { offset, edge, random };
    enum class Edge { first, last };

    Kind kind = Kind::offset;
    int count = 0;        // offset: signed number of images
    bool clamped = false; // offset: a target beyond either end becomes that end
    Edge edge = Edge::first;

    static ImageNavigationStep offset(int count, bool clamped)
    {
        return {Kind::offset, count, clamped, Edge::first};
    }
    static ImageNavigationStep toEdge(Edge edge) { return {Kind::edge, 0, false, edge}; }
    static ImageNavigationStep random() { return {Kind::random, 0, false, Edge::first}; }

    friend bool operator==(const ImageNavigationStep &, const ImageNavigationStep &) = default;
};

} // namespace mirvak
