// Wine's DLL overrides (WINEDLLOVERRIDES): "entry;entry;...", each entry "dll[,dll...]=mode".
// Wine reads them in order and lets a later entry for a DLL replace an earlier one.
#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

// True when an entry of `overrides` names `dll` ("ddraw"): as Wine compares them, without
// regard to ASCII case, with a ".dll" at the end and a directory before the name left out.
bool overrides_name(std::string_view overrides, std::string_view dll);

// The player's own overrides `own` followed by the entries of `added`, each without the DLLs
// that `own` names already (an entry left with none goes), so that none of the player's own
// is replaced: Wine takes the last entry for a DLL.
std::string merged_overrides(std::string_view own, std::string_view added);

} // namespace platform::posix
