// What every audio core of this project does alike: it logs one event per
// call an engineer makes, keeps the engineer table, answers FindEngineer from
// it, and finds engineer objects by the contract at the end of their run
// data. The deck operations are each core's own (the test stand-in records
// them; vekhost's core mixes), and log their events through Log.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

#include "engineer/AudioCore.h"
#include "engineer/EngineerRecord.h"
#include "engineer/StreamRecord.h"
#include "hosting/EngineerTable.h"

namespace vek::hosting {

// One call of the core by an engineer: what was called with what, what the
// core answered, and what went wrong.
struct CoreEvent {
    int64_t timeMs = 0;                      // of the core's output when it was called
    std::string call;                        // "FindEngineer"
    std::vector<int32_t> ints;               // deck, times
    std::vector<float> floats;               // volume, pan, frequency
    const void* record = nullptr;            // the EngineerRecord or StreamRecord handed over
    std::string path;                        // FindEngineer's path, AddEngineerExtension's extension
    std::string mask;                        // FindEngineer's extension mask; empty without
    const EngineerRecord* answer = nullptr;  // what FindEngineer answered
    std::string error;                       // ReportError's message, or why the core refused the call
    std::string format;                      // ReportError's format

    // "SetDeckVolume 3 0.8", "FindEngineer a.wav mask=pcm", "ReportError Could not ..."
    std::string ToString() const;
};

class CoreSide : public AudioCore {
public:
    static constexpr int32_t kVersion = 112;

    int32_t GetVersion() override;
    int32_t ReportError(const char* format, ...) override;
    void RegisterEngineer(EngineerRecord* engineer) override;
    void UnregisterEngineer(EngineerRecord* engineer) override;
    void AddEngineerExtension(EngineerRecord* engineer, const char* extension) override;
    EngineerRecord* FindEngineer(const char* path, const char* extensionMask) override;

    // What the core does when it finds an engineer object: checks the contract
    // at the end of its run data, writes its own pointer there and into the
    // engineer record, then lets the record register its extensions. False,
    // with nothing written, when the block is no engineer object.
    bool Adopt(void* runData, size_t runDataSize);

    int32_t version = kVersion;
    const std::vector<CoreEvent>& events() const { return events_; }
    void ClearEvents() { events_.clear(); }
    // Each event as it is logged.
    std::function<void(const CoreEvent&)> onEvent;
    // While set, events go here instead of the log: the host's own probes of
    // a stream are not part of what its engineers did.
    std::vector<CoreEvent>* divert = nullptr;
    // While set, each engineer record FindEngineer answers is handed to the
    // engineer that asked through this (a host that watches what is done with
    // it); the log keeps the record the table answered.
    std::function<EngineerRecord*(EngineerRecord*)> answerThrough;

protected:
    void Log(CoreEvent event);
    // ReportError's event: its message formatted from `format` and `args`.
    static CoreEvent ReportedError(const char* format, va_list args);
    // The time events carry: milliseconds of output so far.
    virtual int64_t NowMs() const { return 0; }
    // Answers FindEngineer; the table's answer unless a core knows better.
    virtual EngineerRecord* Lookup(const char* path, const char* mask) { return engineers_.Find(path, mask); }
    // An engineer record handed to the core, by adoption or a registration call.
    virtual void Received(EngineerRecord* record) {}

    // A record about to be freed: the log keeps no pointer to it.
    void ForgetRecord(const EngineerRecord* record);

    EngineerTable engineers_;

private:
    std::vector<CoreEvent> events_;
};

}  // namespace vek::hosting
