/*
 * Shares one SDL among the windows and controller managers of the process. A count for video and
 * one for controllers decide when SDL's subsystems start and stop, and pump empties the single
 * event queue, passing events on to the registered listeners. Since the queue is shared, a pump
 * called for one window also delivers the events of the others.
 */
#include "foundation/display/zuSdlEvents.h"

#include "foundation/display/zuControllerManager.h"
#include "foundation/display/zuSdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace {
// Who gets SDL's events. Not counted: windows and managers leave before they go away.
struct Listeners {
    std::vector<zuSdlWindow*> windows;
    std::vector<zuControllerManager*> managers;
    int video = 0;
    int controllers = 0;
};

Listeners& listeners() {
    static Listeners l;
    return l;
}

// Only the first start reaches SDL; later ones just count. A failed start leaves the count alone,
// so it must not be paired with a stop.
bool start(Uint32 subsystem, int& count) {
    if (count == 0) {
        // The program keeps its own signal handling (Ctrl-C ends it as usual).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(subsystem) != 0) return false;
    }
    ++count;
    return true;
}

// Two starts need two stops: the count goes 2, 1, 0, and only the last step shuts the subsystem
// down. A stop at 0 does nothing.
void stop(Uint32 subsystem, int& count) {
    if (count == 0 || --count > 0) return;
    SDL_QuitSubSystem(subsystem);
    // SDL_Quit ends every subsystem, so it waits until the other count is 0 as well.
    if (listeners().video == 0 && listeners().controllers == 0) SDL_Quit();
}

Uint32 windowOf(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return e.key.windowID;
    case SDL_MOUSEMOTION:
        return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.windowID;
    case SDL_MOUSEWHEEL:
        return e.wheel.windowID;
    // SDL's window ids start at 1, so 0 can stand for no window; pump drops such events, SDL_QUIT
    // among them.
    default:
        return 0;
    }
}

bool isControllerEvent(Uint32 type) {
    return type == SDL_CONTROLLERDEVICEADDED || type == SDL_CONTROLLERDEVICEREMOVED ||
           type == SDL_CONTROLLERAXISMOTION || type == SDL_CONTROLLERBUTTONDOWN ||
           type == SDL_CONTROLLERBUTTONUP;
}
} // namespace

namespace zuSdlEvents {

bool startVideo() { return start(SDL_INIT_VIDEO, listeners().video); }
void stopVideo() { stop(SDL_INIT_VIDEO, listeners().video); }
bool startControllers() { return start(SDL_INIT_GAMECONTROLLER, listeners().controllers); }
void stopControllers() { stop(SDL_INIT_GAMECONTROLLER, listeners().controllers); }

void addWindow(zuSdlWindow* window) { listeners().windows.push_back(window); }
void removeWindow(zuSdlWindow* window) {
    auto& w = listeners().windows;
    w.erase(std::remove(w.begin(), w.end(), window), w.end());
}
void addControllerManager(zuControllerManager* manager) { listeners().managers.push_back(manager); }
void removeControllerManager(zuControllerManager* manager) {
    auto& m = listeners().managers;
    m.erase(std::remove(m.begin(), m.end(), manager), m.end());
}

void pump() {
    Listeners& l = listeners();
    if (l.video == 0 && l.controllers == 0) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (isControllerEvent(e.type)) {
            // An index stays usable if a call adds to the list, where an iterator could be left
            // dangling.
            for (size_t i = 0; i < l.managers.size(); ++i) l.managers[i]->translateSdlEvent(e);
            continue;
        }
        Uint32 id = windowOf(e);
        if (!id) continue;
        for (size_t i = 0; i < l.windows.size(); ++i)
            if (l.windows[i]->getWindowId() == id) l.windows[i]->translateSdlEvent(e);
    }
}

} // namespace zuSdlEvents
