#pragma once

#include <string>

namespace pingxi {

class CollectionContent;

// The items and photographs that the scenes hand to components, which the
// content catalogue lists: the first one the content lacks, as a line that
// names it and its user, or an empty text when the content has them all.
std::string missing_scene_asset(CollectionContent& content);

} // namespace pingxi
