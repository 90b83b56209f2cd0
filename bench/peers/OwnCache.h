// The Advanced Sound engineer's sound cache as a game's object holds it, its
// files read through the engineer's own streams with caching off (the stream
// reads the file as the capture pulls it; the capture keeps the samples).
#pragma once

#include <cstdlib>
#include <string>

#include "advsound/SoundCache.h"
#include "advsound/SoundStream.h"
#include "engineer/EngineerFactory.h"
#include "framework/RunData.h"
#include "testing/CoreStandIn.h"

namespace vekpeers {

struct OwnCache {
    OwnCache() {
        record = vek::MakeEngineerRecord(vek::CreateFileStream, 0, nullptr, &owner);
        core.findOverride = record;
        object.soundCache = &cache;
    }
    ~OwnCache() {
        cache.Clear();
        std::free(record);
    }
    OwnCache(const OwnCache&) = delete;
    OwnCache& operator=(const OwnCache&) = delete;

    // The decoded sound, or null when the file was not captured.
    vek::DecodedSound* Add(const std::string& id, const std::string& path) {
        return cache.Add(id.c_str(), path.c_str(), &core, nullptr);
    }

    RunData owner{};
    EngineerRecord* record;
    vek::testing::CoreStandIn core;
    vek::SoundCache cache;
    RunData object{};
};

}  // namespace vekpeers
