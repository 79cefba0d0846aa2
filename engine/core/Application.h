// Facts about the running application and the few requests it can make of its host:
// version, platform, network reachability, the persistent data folder, opening a web
// address in the browser, focus and quitting.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, WebGLPlayer };

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    // The build's version ("0.1.0").
    static std::string version();

    // The platform the build runs on; settable so tests can take other platforms' branches.
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);

    // Desktop builds report the local area network.
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Where the game keeps its files: the folder given with SetPersistentDataPath (the
    // command line's --data-dir), else $XDG_DATA_HOME/inkblade, else
    // ~/.local/share/inkblade. Created on first use; a failure to create it is logged.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(const std::string& path);
    // Makes what was written to the data folder survive the process: nothing to do where
    // the folder is on a disk; the web build's page writes it to the browser's storage
    // (its hook). Called after every preference save.
    using FlushHook = std::function<void()>;
    static void FlushPersistentData();
    static void SetFlushHook(FlushHook hook);

    // Opens an http or https address in the user's browser (xdg-open, started with an
    // argument vector, never a shell). Anything else is refused with a warning. Returns
    // whether the browser launcher was started.
    static bool OpenURL(std::string_view url);
    // Whether OpenURL would pass `url` on.
    static bool IsOpenableURL(std::string_view url);
    // Replaces the launcher (tests); the hook sees only addresses that passed the check.
    // An empty function restores xdg-open.
    using OpenURLHook = std::function<bool(std::string_view url)>;
    static void SetOpenURLHook(OpenURLHook hook);

    // Asks the frame loop to stop after the current frame.
    static void Quit();
    static bool quitRequested();

    // Whether the window has input focus (set by the window layer; true headless).
    static bool isFocused();
    static void SetFocused(bool focused);

    // Back to start-up values (tests): platform, reachability, data path, hook, quit, focus.
    static void Reset();
};

}  // namespace Engine
