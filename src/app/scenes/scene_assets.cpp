/*
 * Walks the catalogue's items and then its photographs, looks each one up in the collection and
 * returns at the first gap, so a missing photograph is reported only once every listed item has
 * been found.
 */
#include "app/scenes/scene_assets.h"

#include "app/content/CollectionContent.h"
#include "app/content/ContentCatalogue.h"

namespace pingxi {

std::string missing_scene_asset(CollectionContent& collection)
{
    for (const ContentCatalogue::AssetUse& use : ContentCatalogue::items())
        if (!collection.item(use.ID))
            return std::string(CollectionContent::items_file) + " has no item " + std::string(use.ID) + " (" + std::string(use.user) + ")";
    for (const ContentCatalogue::AssetUse& use : ContentCatalogue::polaroids())
        if (!collection.polaroid(use.ID))
            return std::string(CollectionContent::polaroids_file) + " has no photograph " + std::string(use.ID) + " (" + std::string(use.user)
                + ")";
    return {};
}

} // namespace pingxi
