#pragma once

#include <filesystem>

namespace pingxi {

// The folder where the game keeps what it writes on this machine:
// $XDG_DATA_HOME/pingxi, or ~/.local/share/pingxi when that is not set.
std::filesystem::path data_folder();

// Where the progress keys live by default: prefs.db in the data folder.
std::filesystem::path default_prefs_path();

} // namespace pingxi
