// vekhost's host: the shared host side (hosting/HostSide.h) driving the
// engineer libraries it loads by file name through the host's life cycle —
// GetInfos, GetRunObjectInfos, GetRunObjectDataSize, StartApp, per frame
// CreateRunObject from stored object data, the actions and expressions
// through the handler tables with their parameters served in order,
// DestroyRunObject, EndApp — noting what the engineers ask for that their
// declarations do not promise.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosting/HostSide.h"
#include "tools/vekhost/engineers/EngineerCatalog.h"
#include "tools/vekhost/mixing/MixingCore.h"
#include "tools/vekhost/scene/SceneFormat.h"

namespace vekhost {

class SceneHost : public vek::hosting::HostSide {
public:
    SceneHost();
    ~SceneHost() override;

    // Loads every Vek*.mfx of `folder` in name order and asks each what it is.
    // False with `error` when no engineer library is there. Libraries that
    // are not engineers are left out and named in `skipped`.
    bool LoadEngineers(const std::string& folder, std::string& error);
    const std::vector<std::string>& skipped() const { return skipped_; }
    const std::vector<EngineerDescription>& descriptions() const { return descriptions_; }

    // The object data stored for an engineer (an `object` line of a scene).
    void StoreObjectData(const ObjectSetup& setup);

    // --- The life cycle.
    void StartApp();
    // A new frame: every engineer's run object made from its stored data and
    // found by the core.
    void CreateObjects(MixingCore& core);
    void DestroyObjects(MixingCore& core);
    void EndApp();

    // Calls an action or expression through the handler table, serving
    // `params` as the host serves parameters.
    void RunAction(size_t engineer, const AceEntry& ace, const std::vector<SceneValue>& params);
    int32_t Evaluate(size_t engineer, const AceEntry& ace, const std::vector<SceneValue>& params);

    // The engineer record of an engineer's current run object (null between frames).
    EngineerRecord* RecordOf(size_t engineer) const;
    // The engineer whose run object made a record: its index, kNoRecordOwner
    // when none did; its name, empty when none did.
    static constexpr size_t kNoRecordOwner = static_cast<size_t>(-1);
    size_t EngineerOfRecord(const EngineerRecord* record) const;
    std::string NameOfRecord(const EngineerRecord* record) const;

    // What the host noticed the engineers doing wrong (asking for more
    // parameters than they declare, or of another kind).
    const std::vector<std::string>& notes() const { return notes_; }

protected:
    void OnFetch(const vek::hosting::ParameterFetch& fetch, const vek::hosting::Parameter* served) override;

private:
    struct Engineer;

    bool AddLibrary(const std::string& folder, const std::string& file);
    // The call about to run: its parameters queued, its name for the notes.
    void Begin(size_t engineer, const AceEntry& ace, const std::vector<SceneValue>& params);

    std::vector<std::unique_ptr<Engineer>> engineers_;
    std::vector<EngineerDescription> descriptions_;
    std::vector<std::string> skipped_;
    bool appStarted_ = false;

    // The call running now: its declared parameter types and how many were fetched.
    std::string running_;
    std::vector<int16_t> declared_;
    size_t fetched_ = 0;
    std::vector<std::string> notes_;
};

}  // namespace vekhost
