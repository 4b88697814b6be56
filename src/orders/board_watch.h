#pragma once
// The board's change signal: every second the board reads its kitchen's
// change number (tabla_valtozas, one primary-key read) and reads its orders
// again only when the number moved since the last look. Nothing is read
// while the board cannot refresh anyway: a modal window is open over it, a
// fiscal device is being spoken to, or the server is away.

#include <QtGlobal>
#include <optional>

class OrderBoard;

// The change number of a kitchen, or of every kitchen together (-1); 0 when
// nothing has changed yet.
qint64 BoardChangeNumber(int kitchen);

class BoardChangeWatch {
public:
    // True when the board should be read again now: the number moved since
    // the last look, or this is the first look (a change between the
    // board's first reading and this look is not missed).
    bool due(const OrderBoard& board);

private:
    std::optional<qint64> m_last;
    int m_kitchen = -2;
};

// How often the board looks, in milliseconds.
constexpr int BoardWatchIntervalMs = 1000;
