#pragma once
// The process's use of SDL, shared by the SDL windows and the controller managers bound to them:
// SDL is started while someone needs it, and all of SDL's events are polled at one place and
// handed to the window or manager they concern. Internal to the display library.

class zuSdlWindow;
class zuControllerManager;

namespace zuSdlEvents {
// Start and stop SDL's video or game-controller side; each successful start is paired with a stop.
bool startVideo();
void stopVideo();
bool startControllers();
void stopControllers();

void addWindow(zuSdlWindow* window);
void removeWindow(zuSdlWindow* window);
void addControllerManager(zuControllerManager* manager);
void removeControllerManager(zuControllerManager* manager);

// Polls SDL's queue and hands every event to its window (by window id) or to every controller
// manager.
void pump();
} // namespace zuSdlEvents
