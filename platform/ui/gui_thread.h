#pragma once

#include <source_location>

// Widgets belong to the GUI thread. A call from any other thread is a fault that
// would only sometimes crash, so it is stopped at once: this prints `where` (by
// default the calling function) and aborts, in every build. Does nothing before
// the application object exists.
void AssertGuiThread(const char* where = std::source_location::current().function_name());
