#pragma once

#include "platform/pref_storage.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pingxi {

class World;

// What a player of a run sees and is given, one event a line with the game
// time of its frame: the chat's rows with their kind, the title box's lines,
// the answers offered and the one picked, the panels shown and hidden, the
// progress keys set, with the items and photographs among them named so.
// A headless run's frames are fixed and its randomness seeded, so the same
// script over the same content writes the same transcript, and a change to
// a table or a sequence shows as a change of its lines.
class Transcript {
public:
    // Null, with `error` set, when the file cannot be written.
    static std::unique_ptr<Transcript> open(const std::filesystem::path& file, std::string& error);
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    // The progress keys are read as the store commits them, once a frame:
    // the storage handed back passes every batch on to `storage`.
    std::unique_ptr<PrefStorage> watch(std::unique_ptr<PrefStorage> storage);
    // The identifiers whose keys are items got and photographs got.
    void name_assets(std::vector<std::string> items, std::vector<std::string> photographs);

    // After every frame: what changed in it.
    void record(const World& world);

private:
    class WatchedStorage;

    explicit Transcript(std::FILE* file) : file_(file) {}
    void line(double time, const std::string& event, const std::string& text = {});
    void keys_committed(const PrefBatch& batch);

    std::FILE* file_;
    std::set<std::string> items_;
    std::set<std::string> photographs_;
    // Committed since the last record, in the order of the writes.
    std::vector<std::pair<std::string, int>> ints_;
    std::vector<std::pair<std::string, std::string>> texts_;
    std::set<std::string> shown_;
    int title_lines_ = 0;
    bool asking_ = false;
};

} // namespace pingxi
