#pragma once

namespace quintor::app {
class CManagerApp;
}  // namespace quintor::app

// The one application object of the test program, made in main.
extern quintor::app::CManagerApp* g_app;
