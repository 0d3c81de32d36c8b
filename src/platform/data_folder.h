#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace pingxi {

// The folder where the game keeps what it writes on this machine:
// $XDG_DATA_HOME/pingxi, or ~/.local/share/pingxi when that is not set.
std::filesystem::path data_folder();

// Where the progress keys live by default: prefs.db in the data folder.
std::filesystem::path default_prefs_path();

// Creates the folder, readable by its owner only (it holds the remembered
// login), when it is missing.
std::error_code create_data_folder(const std::filesystem::path& folder);

// Claims the folder for this process until it ends, so that two games never
// share one progress store; empty when claimed, else the reason, in a line.
std::string claim_data_folder(const std::filesystem::path& folder);

} // namespace pingxi
