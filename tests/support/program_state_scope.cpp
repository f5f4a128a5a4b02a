/*
 * Gives a test known globals and a private environment, then undoes the environment changes. The
 * constructor resets the globals, creates a temporary folder tree, points the XDG variables into
 * it and installs the notice recorder; the destructor resets again, restores the variables and
 * deletes the folder. The constructor changes variables through SetEnv and UnsetEnv, which note
 * the previous value in m_savedEnv for the destructor to replay.
 */
#include "tests/support/program_state_scope.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

#include "files/pattern_input.h"
#include "files/preset_slot.h"
#include "link/device_manager.h"
#include "link/register_images.h"
#include "pages/subrix_curve.h"
#include "platform/atomic_file.h"
#include "platform/user_notify.h"
#include "state/shared_state.h"

void ResetDeviceManagerState()
{
    CDeviceManager& dm = CDeviceManager::GetInstance();
    dm.ResetState();
    dm.FrameLock().SetGuiWait({}, {});
}

void ResetProgramState()
{
    ResetSharedState();
    ResetSubrixState();
    ResetPatternInputState();
    ResetPresetSlots();
    ResetRegisterImages();
    g_OnBoardMode = 0;
    g_LocalEcho = 1;
    SetAtomicWriteFaultHook({});
    ResetDeviceManagerState();
}

CProgramStateScope::CProgramStateScope()
{
    ResetProgramState();
    // mkdtemp overwrites the six X characters in place, so afterwards this string holds the real
    // folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "kpa-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder: " << pattern;
    } else {
        m_folder = pattern;
        for (const char* sub : {"config", "state", "run"})
            std::filesystem::create_directory(m_folder + "/" + sub);
        // The runtime folder must be private, as the lock-file code checks.
        ::chmod((m_folder + "/run").c_str(), 0700);
    }
    SetEnv("XDG_CONFIG_HOME", m_folder + "/config");
    SetEnv("XDG_STATE_HOME", m_folder + "/state");
    SetEnv("XDG_RUNTIME_DIR", m_folder + "/run");
    UnsetEnv("KPA_COM_PORTS");
    SetUserNotify(&m_notices);
}

CProgramStateScope::~CProgramStateScope()
{
    ResetProgramState();
    SetUserNotify(nullptr);
    // Replayed newest first, so a variable that was changed twice ends with the value found before
    // the first change.
    for (auto it = m_savedEnv.rbegin(); it != m_savedEnv.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

void CProgramStateScope::SetEnv(const char* name, const std::string& value)
{
    // UnsetEnv saves the old value, so the new one can simply be written after it.
    UnsetEnv(name);
    ::setenv(name, value.c_str(), 1);
}

void CProgramStateScope::UnsetEnv(const char* name)
{
    const char* old = ::getenv(name);
    // nullopt marks a variable that did not exist; the destructor then unsets it instead of
    // leaving it defined but empty.
    m_savedEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::unsetenv(name);
}
