#pragma once

namespace quintor::ui {

// Lets the window system's paints happen while a game's turn chain holds the UI thread: between
// the moves and while an engine runs. Everything else that could change the game waits.
class PaintPump {
  public:
    // Processes what is pending for the windows of this thread: exposes (a window uncovered,
    // restored or mapped again is redrawn from its backing store), repaints asked for, geometry
    // and activation changes. Input of every kind and close requests are held back and stay
    // queued, in order, for the event loop that runs once the turn chain has stopped.
    static void Run();
};

}  // namespace quintor::ui
