/*
 * Loads the AtUsbHid shared library at run time and fills g_AtUsbHid with its functions. Loading
 * comes first, then binding, which fails without a module. Unloading clears the handle and the
 * table together, so the table keeps no pointers into a library that is gone.
 */
#include "link/at_usb_hid_library.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/paths.h"

void* g_hAtUsbHidModule = nullptr;
AtUsbHidFunctions g_AtUsbHid;

namespace {

constexpr char kLibraryFile[] = "libAtUsbHid.so";

template <class Fn>
bool Bind(Fn& entry, const char* name)
{
    entry = reinterpret_cast<Fn>(::dlsym(g_hAtUsbHidModule, name));
    return entry != nullptr;
}

}  // namespace

std::vector<std::string> AtUsbHidLibraryPaths()
{
    // A bare file name makes dlopen search the system's library path.
    return {ProgramFolder() + "/" + kLibraryFile, kLibraryFile};
}

bool LoadAtUsbHidLibrary(const std::vector<std::string>& paths)
{
    // A library loaded earlier is released first, because its handle is about to be overwritten.
    UnloadAtUsbHidLibrary();
    for (const std::string& path : paths) {
        // RTLD_NOW makes a library with unresolved functions fail here and not at a later call.
        g_hAtUsbHidModule = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (g_hAtUsbHidModule)
            return true;
    }
    return false;
}

bool BindAtUsbHidFunctions()
{
    AtUsbHidFunctions& f = g_AtUsbHid;
    // The chain stops at the first missing name, leaving earlier entries set, which is why a
    // failure resets the whole table below.
    const bool bound = g_hAtUsbHidModule && Bind(f.findHidDevice, "findHidDevice") &&
                       Bind(f.closeDevice, "closeDevice") && Bind(f.writeData, "writeData") &&
                       Bind(f.readData, "readData") &&
                       Bind(f.hidRegisterDeviceNotification, "hidRegisterDeviceNotification") &&
                       Bind(f.hidUnregisterDeviceNotification, "hidUnregisterDeviceNotification") &&
                       Bind(f.isMyDeviceNotification, "isMyDeviceNotification") &&
                       Bind(f.setFeature, "setFeature") &&
                       Bind(f.getOutputReportLength, "getOutputReportLength") &&
                       Bind(f.getInputReportLength, "getInputReportLength") &&
                       Bind(f.getFeatureReportLength, "getFeatureReportLength");
    if (!bound) {
        f = AtUsbHidFunctions{};
        std::fputs("Error: Cannot get address of function.\n", stderr);
    }
    return bound;
}

void UnloadAtUsbHidLibrary()
{
    if (g_hAtUsbHidModule)
        ::dlclose(g_hAtUsbHidModule);
    g_hAtUsbHidModule = nullptr;
    g_AtUsbHid = AtUsbHidFunctions{};
}
