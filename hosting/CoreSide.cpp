/*
 * Carries out the calls engineers make on the core and records each as a CoreEvent. Adopt is the
 * way in: it checks an object's contract, hands over this core and has the record register its
 * extensions. AddEngineerExtension fills the engineer table, FindEngineer answers from it through
 * Lookup, and UnregisterEngineer empties it of the object's entries. Calls with null arguments are
 * logged too, but leave the table alone.
 */
#include "hosting/CoreSide.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/CoreContract.h"
#include "framework/ObjectHeader.h"

namespace vek::hosting {

std::string CoreEvent::ToString() const {
    std::string out = call;
    char number[32];
    for (int32_t value : ints) {
        std::snprintf(number, sizeof number, " %d", value);
        out += number;
    }
    for (float value : floats) {
        std::snprintf(number, sizeof number, " %g", double(value));
        out += number;
    }
    if (!path.empty()) out += " " + path;
    if (!mask.empty()) out += " mask=" + mask;
    if (!error.empty()) out += " " + error;
    return out;
}

void CoreSide::Log(CoreEvent event) {
    // Stamped here, so callers leave the time at 0. A diverted event gets its time as well, but
    // never reaches onEvent.
    event.timeMs = NowMs();
    if (divert != nullptr) {
        divert->push_back(std::move(event));
        return;
    }
    events_.push_back(std::move(event));
    if (onEvent) onEvent(events_.back());
}

int32_t CoreSide::GetVersion() {
    Log({0, "GetVersion"});
    return version;
}

CoreEvent CoreSide::ReportedError(const char* format, va_list args) {
    CoreEvent event{0, "ReportError"};
    if (format != nullptr) {
        // A longer message is cut to 2047 characters and its ending null. With a null format, both
        // the message and the format stay empty.
        char message[2048];
        std::vsnprintf(message, sizeof message, format, args);
        event.error = message;
        event.format = format;
    }
    return event;
}

int32_t CoreSide::ReportError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    CoreEvent event = ReportedError(format, args);
    va_end(args);
    Log(std::move(event));
    return 0;
}

void CoreSide::RegisterEngineer(EngineerRecord* engineer) {
    CoreEvent event{0, "RegisterEngineer"};
    event.record = engineer;
    Log(std::move(event));
    // Adds nothing to the table: a record serves files only after AddEngineerExtension.
    if (engineer != nullptr) Received(engineer);
}

void CoreSide::UnregisterEngineer(EngineerRecord* engineer) {
    CoreEvent event{0, "UnregisterEngineer"};
    event.record = engineer;
    Log(std::move(event));
    if (engineer == nullptr) return;
    Received(engineer);
    engineers_.RemoveObjectOf(engineer);
}

void CoreSide::AddEngineerExtension(EngineerRecord* engineer, const char* extension) {
    CoreEvent event{0, "AddEngineerExtension"};
    event.record = engineer;
    if (extension != nullptr) event.path = extension;
    Log(std::move(event));
    if (engineer == nullptr || extension == nullptr) return;
    Received(engineer);
    engineers_.Add(engineer, extension);
}

EngineerRecord* CoreSide::FindEngineer(const char* path, const char* extensionMask) {
    EngineerRecord* answer = Lookup(path, extensionMask);
    CoreEvent event{0, "FindEngineer"};
    event.path = path != nullptr ? path : "";
    event.mask = extensionMask != nullptr ? extensionMask : "";
    event.answer = answer;
    Log(std::move(event));
    // The event above already holds the table's own record, so a substitute from answerThrough
    // never shows in the log. A null answer isn't passed through it.
    return answer != nullptr && answerThrough ? answerThrough(answer) : answer;
}

// Compares addresses only and doesn't read the record. The events stay, with their pointers
// cleared.
void CoreSide::ForgetRecord(const EngineerRecord* record) {
    for (CoreEvent& event : events_) {
        if (event.answer == record) event.answer = nullptr;
        if (event.record == record) event.record = nullptr;
    }
}

bool CoreSide::Adopt(void* runData, size_t runDataSize) {
    // The block must have room for the header and the contract before the contract is read from
    // its end.
    if (runData == nullptr || runDataSize < sizeof(ObjectHeader) + sizeof(CoreContract)) return false;
    const CoreContractFields contract = ReadCoreContract(runData, runDataSize);
    EngineerRecord* record = contract.engineer;
    // The order matters: tag and magic must match and the pointer be non-null before the record's
    // own magic is read through it.
    if (contract.engineerTag != kEngineerTag || contract.engineerMagic != kRunDataEngineerMagic || record == nullptr ||
        std::memcmp(record->magic, kEngineerMagic, sizeof record->magic) != 0)
        return false;
    WriteContractCore(runData, runDataSize, this);
    Received(record);
    record->core = this;
    // Comes after both core pointers are set, because a record registers its extensions by calling
    // back into the core.
    if (record->registerExtensions != nullptr) record->registerExtensions(record);
    return true;
}

}  // namespace vek::hosting
