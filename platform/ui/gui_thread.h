#pragma once

#include <source_location>

// The dialog layer's check that it runs on the GUI thread. It is the message
// hub's AssertOnGuiThread (the same report: `where`, by default the calling
// function, on stderr, then abort, in every build) wherever the hub exists; the
// two differ only before the hub is set up. Then the hub's check stops every
// thread, since a message target or a message box cannot work without the hub,
// while this one lets the application's thread through, and every thread
// before an application object exists: no window can exist yet, and a dialog
// object without one is plain data that may be made, filled and destroyed.
void AssertGuiThread(const char* where = std::source_location::current().function_name());
