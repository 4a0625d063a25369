#pragma once
// The enumerations the GUI shares between its parts: navigation directions, and the horizontal and
// vertical alignments of text. Each has a meta enum, made on first request and kept.
#include "foundation/core/zuMetaEnum.h"
#include "panelkit/panelkitApi.h"

namespace Tovi {
namespace Gui {

// Where focus moves: the four screen directions, and next / previous in a container's order.
enum ZU_DIRECTION : int {
    ZU_DIRECTION_LEFT = 0,
    ZU_DIRECTION_RIGHT = 1,
    ZU_DIRECTION_UP = 2,
    ZU_DIRECTION_DOWN = 3,
    ZU_DIRECTION_NEXT = 4,
    ZU_DIRECTION_PREV = 5,
};
ZU_META_ENUM(ZU_PANELKIT_API, ZU_DIRECTION)

enum ZU_HORIZONTAL_ALIGNMENT : int {
    ZU_HORIZONTAL_ALIGNMENT_LEFT = 0,
    ZU_HORIZONTAL_ALIGNMENT_RIGHT = 1,
    ZU_HORIZONTAL_ALIGNMENT_CENTER = 2,
};
ZU_META_ENUM(ZU_PANELKIT_API, ZU_HORIZONTAL_ALIGNMENT)

enum ZU_VERTICAL_ALIGNMENT : int {
    ZU_VERTICAL_ALIGNMENT_TOP = 0,
    ZU_VERTICAL_ALIGNMENT_BOTTOM = 1,
    ZU_VERTICAL_ALIGNMENT_MIDDLE = 2,
};
ZU_META_ENUM(ZU_PANELKIT_API, ZU_VERTICAL_ALIGNMENT)

ZU_PANELKIT_API zuMetaEnum* getZU_DIRECTIONMetaEnum();
ZU_PANELKIT_API zuMetaEnum* getZU_HORIZONTAL_ALIGNMENTMetaEnum();
ZU_PANELKIT_API zuMetaEnum* getZU_VERTICAL_ALIGNMENTMetaEnum();

} // namespace Gui
} // namespace Tovi
