// The Wine side of the hand-over through Wine: the programs of one Wine install, a private
// 32-bit prefix, and one persistent Wine server for the whole run, so that neither the
// launcher nor the floor pays the server's start.
#pragma once

#include <string>

struct WinePrograms {
    std::string wine;       // as both the launcher and the floor start it: an absolute path
    std::string wineserver; // beside it, else along PATH
    std::string wineboot;
};

// `wine` is a path, or a name sought along PATH; the other two are taken from its directory
// when they are there. False, with `error` set, when one of them is missing.
bool find_wine_programs(const std::string& wine, WinePrograms& out, std::string& error);

// Sets the environment every Wine process of the run gets: the prefix, 32 bits, no debug
// output, no .NET or HTML engine to install.
void set_wine_environment(const std::string& prefix);

// Makes the prefix with wineboot unless it is there, and refuses one that is not 32-bit.
// Wineboot's output goes to `log`.
bool prepare_prefix(const WinePrograms& programs, const std::string& prefix, const std::string& log,
                    std::string& error);

// Sets the prefix's install key to `root` (a Windows path), as the Windows build reads it,
// with Wine's registry tool. False, with `error` set, when that failed.
bool set_install_key(const WinePrograms& programs, const std::string& root, std::string& error);

// The Wine server of the prefix, started persistent and ended with the object.
class WineServer {
  public:
    explicit WineServer(const WinePrograms& programs) : programs_(programs) {}
    WineServer(const WineServer&) = delete;
    WineServer& operator=(const WineServer&) = delete;
    ~WineServer();

    // False, with `error` set, when it could not start (one runs for the prefix already).
    bool start(std::string& error);

  private:
    const WinePrograms& programs_;
    bool started_ = false;
};
