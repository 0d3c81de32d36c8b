/*
 * Creates the folder with mkdtemp and deletes its whole tree on destruction.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace pingxi::testing {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pingxi-test-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data()))
        path_ = made;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The path stays empty when mkdtemp fails, and then nothing is removed.
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

} // namespace pingxi::testing
