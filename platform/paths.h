#pragma once

#include <string>

// Where the program finds and keeps its files. Every folder is returned without a
// trailing slash. The XDG variables are read on each call so that tests can point
// them at temporary folders; an unset or empty variable (or one that is not an
// absolute path) falls back to the default below $HOME.

// The folder of the running executable (/proc/self/exe); "." when it cannot be read.
std::string ProgramFolder();

// $XDG_CONFIG_HOME, default $HOME/.config. The profile lives in ConfigHome()/Orvexa.
std::string ConfigHome();

// $XDG_STATE_HOME (default $HOME/.local/state) followed by "/Orvexa": files that cannot
// go into the program's folder. Not created here.
std::string StateHome();

// $XDG_RUNTIME_DIR, or /tmp/kpa-cp-<uid> created with mode 0700 when that is unset.
// The lock files of the single-instance check go here. Returns "" when the fallback
// folder cannot be created or is not a private folder owned by this user.
std::string RuntimeLockDir();

// The user's documents folder: DOCUMENTS of $XDG_CONFIG_HOME/user-dirs.dirs (with
// $HOME expanded), else $HOME/Documents.
std::string DocumentsFolder();

// $HOME, or the home folder of the password database when HOME is unset; "/" as a
// last resort.
std::string HomeFolder();
