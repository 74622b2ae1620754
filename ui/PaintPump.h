#pragma once

#include <memory>

#include "ui/shared/WindowHost.h"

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

    // While it lives, the input and close events that were pending for this thread's windows
    // when it was made are kept aside; when it ends they are posted again, in order, for the
    // event loop. A box shown meanwhile takes only what is pressed while it is shown.
    class HeldInput : public InputHold {
      public:
        HeldInput();
        ~HeldInput() override;
        HeldInput(const HeldInput&) = delete;
        HeldInput& operator=(const HeldInput&) = delete;

      private:
        struct Held;
        std::unique_ptr<Held> m_held;
    };
};

}  // namespace quintor::ui
