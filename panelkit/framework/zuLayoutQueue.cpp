#include "panelkit/framework/zuLayoutQueue.h"

#include "foundation/core/zuReport.h"
#include "panelkit/framework/zuGuiComponentAspect.h"

namespace Tovi {
namespace Gui {

std::vector<zuGuiComponentAspect*> zuLayoutQueue::s_waiting;
size_t zuLayoutQueue::s_next = 0;
size_t zuLayoutQueue::s_aspects = 0;
uint32_t zuLayoutQueue::s_round = 0;
bool zuLayoutQueue::s_running = false;

void zuLayoutQueue::request(zuGuiComponentAspect* aspect, unsigned work) {
    if (!aspect || !work) return;
    if (!s_running) ++s_round;
    if (!aspect->_layoutWork) {
        s_waiting.push_back(aspect);
        if (aspect->_layoutRound != s_round) {
            aspect->_layoutRound = s_round;
            ++s_aspects;
        }
    }
    aspect->_layoutWork |= work;
    if (!s_running) run();
}

void zuLayoutQueue::forget(zuGuiComponentAspect* aspect) {
    if (!aspect->_layoutWork) return;
    aspect->_layoutWork = 0;
    for (size_t i = s_next; i < s_waiting.size(); ++i)
        if (s_waiting[i] == aspect) s_waiting[i] = nullptr;
}

void zuLayoutQueue::run() {
    s_running = true;
    size_t runs = 0;
    while (s_next < s_waiting.size()) {
        zuGuiComponentAspect* a = s_waiting[s_next++];
        if (!a) continue;
        const unsigned work = a->_layoutWork;
        a->_layoutWork = 0;
        // An aspect detached since it asked has nothing to lay out.
        if (!work || !a->getModel()) continue;
        if (++runs > kRunsAllowance + kRunsPerAspect * s_aspects) {
            zuReportWarning("The layout did not settle after %zu steps; it was stopped.", runs - 1);
            for (size_t i = s_next; i < s_waiting.size(); ++i)
                if (s_waiting[i]) s_waiting[i]->_layoutWork = 0;
            break;
        }
        // Held for its turn: its work may drop the last other reference to it. An aspect nobody
        // holds yet is left alone, since holding and dropping it would destroy it.
        zuSmartPointer<zuGuiComponentAspect> hold = a->getRefCount() > 0 ? a : nullptr;
        a->runLayout(work);
    }
    s_waiting.clear();
    s_next = 0;
    s_aspects = 0;
    s_running = false;
}

} // namespace Gui
} // namespace Tovi
