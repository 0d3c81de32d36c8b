#pragma once

namespace pingxi {

class ArtBook;
class CredentialStore;
class CollectionContent;
class MapProjection;
class SceneLoader;
struct MapData;

// What the scene builders make their scenes from: the program owns all of
// it for as long as scenes are loaded.
struct SceneContext {
    SceneLoader* scenes = nullptr;
    ArtBook* art = nullptr;
    CollectionContent* collection = nullptr;
    const MapData* map = nullptr;
    const MapProjection* projection = nullptr;
    // Where the account panel remembers the password.
    CredentialStore* credentials = nullptr;
};

} // namespace pingxi
