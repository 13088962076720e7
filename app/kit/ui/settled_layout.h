#pragma once

namespace veskar::kit {

// Lays out now what waits to be laid out. A resize, or a part made higher, reaches the
// widgets below it through layout requests that each post the next one; until the last
// of them has run, a scroll bar or a height read in between describes an arrangement that
// is neither the old one nor the new one. A state judged from sizes (whether a list fits,
// whether a text was scrolled to its end) calls this first, from the event loop's own turn
// (a timer or a posted call), never from inside a layout or a resize.
void settlePendingLayouts();

} // namespace veskar::kit
