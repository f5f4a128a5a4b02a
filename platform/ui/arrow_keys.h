#pragma once

#include <Qt>

// The arrow keys as Windows numbers them (virtual-key codes): the graph windows
// post them to their owner, and the filter design pages move a band by them.
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;

// The virtual-key code of a Qt arrow key, or 0 for any other key.
inline int ArrowVirtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left:
        return kVkLeft;
    case Qt::Key_Up:
        return kVkUp;
    case Qt::Key_Right:
        return kVkRight;
    case Qt::Key_Down:
        return kVkDown;
    default:
        return 0;
    }
}

// The Qt key of an arrow key's virtual-key code, or 0.
inline int QtArrowKey(long long virtualKey)
{
    switch (virtualKey) {
    case kVkLeft:
        return Qt::Key_Left;
    case kVkUp:
        return Qt::Key_Up;
    case kVkRight:
        return Qt::Key_Right;
    case kVkDown:
        return Qt::Key_Down;
    default:
        return 0;
    }
}
