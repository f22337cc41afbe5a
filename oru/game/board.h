// A width by height grid of elements, stored one array per column and
// reached by column and row with a range check. The ball board keeps its
// balls, cells, hint sprites and flag masks in such grids; the spread wave,
// the board editor and the jigsaw keep theirs.
//
//   game::Board<char> grid(22, 16);
//   grid.At(21, 15) = 'x';            // the bottom-right element
//   grid.columns[x][y]                // inside loops that test the range
#pragma once

#include <cstdint>

namespace game {

template <class T>
class Board {
public:
    // Thrown by At and Set for a coordinate outside the grid; one type per
    // element type, carrying nothing.
    class BadBoardCoordinatesException {};

    // Every element is value-initialised: class types by their default
    // constructor, plain types (bool, char, unsigned) to zero, so nothing is
    // read before it is written.
    Board(uint32_t width, uint32_t height) : width(width), height(height)
    {
        columns = new T*[width];
        for (uint32_t x = 0; x < width; ++x)
            columns[x] = new T[height]();
    }

    ~Board()
    {
        for (uint32_t x = 0; x < width; ++x)
            delete[] columns[x];
        delete[] columns;
    }

    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    bool Contains(int x, int y) const
    {
        return x >= 0 && y >= 0 && static_cast<int64_t>(x) < width && static_cast<int64_t>(y) < height;
    }

    T& At(int x, int y)
    {
        if (!Contains(x, y))
            throw BadBoardCoordinatesException();
        return columns[x][y];
    }

    const T& At(int x, int y) const
    {
        if (!Contains(x, y))
            throw BadBoardCoordinatesException();
        return columns[x][y];
    }

    // Replaces the element; for handles the new one is taken before the old
    // one is released, so setting an element to what it holds changes nothing.
    void Set(int x, int y, const T& value) { At(x, y) = value; }

    // Every element set to the value (the owners' way of clearing a mask).
    void Fill(const T& value)
    {
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t y = 0; y < height; ++y)
                columns[x][y] = value;
    }

    const uint32_t width;
    const uint32_t height;
    T** columns;
};

} // namespace game
