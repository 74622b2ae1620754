#pragma once

class CManagerApp;

// The one application object of the test program, made in main.
extern CManagerApp* g_app;
