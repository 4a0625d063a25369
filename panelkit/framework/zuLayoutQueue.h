#pragma once
#include "panelkit/panelkitApi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovi {
namespace Gui {

class zuGuiComponentAspect;

// The layout work that aspects ask for, done in the order asked, one aspect at a time. A request
// made while nothing is running runs at once, together with every request that work makes in turn,
// until the tree has settled; so layout goes as deep as a tree goes without the stack doing so.
// An aspect asked for twice before its turn runs once.
//
// Settling ends because a size set to its current value tells nobody. Work that keeps asking for
// more (aspects whose sizes chase each other) is stopped with a warning once a round has run far
// more often than its aspects could need: the tree is left as it stands and stays usable.
//
// One queue serves the process, like the GUI's other single-threaded state: layout happens on the
// thread that drives the GUI.
class ZU_PANELKIT_API zuLayoutQueue {
public:
    static void request(zuGuiComponentAspect* aspect, unsigned work);
    // Drops the aspect's waiting work (it is going away).
    static void forget(zuGuiComponentAspect* aspect);
    static bool isRunning() { return s_running; }
    // Runs a round may take per aspect it queued, beyond a fixed allowance.
    static constexpr size_t kRunsPerAspect = 64;
    static constexpr size_t kRunsAllowance = 1024;

    zuLayoutQueue() = delete;

private:
    static void run();
    static std::vector<zuGuiComponentAspect*> s_waiting;
    static size_t s_next;
    static size_t s_aspects;
    static uint32_t s_round;
    static bool s_running;
};

} // namespace Gui
} // namespace Tovi
