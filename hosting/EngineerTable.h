// The audio core's table of which engineer serves which file extension, with
// one rule for every core of this project: extensions compare without regard
// to ASCII letter case; the extension registered last wins; an engineer
// object's registration is replaced whole when one of its records is
// unregistered, as "Set Engineer Filetypes" does with a fresh record.
#pragma once

#include <string>
#include <vector>

#include "engineer/EngineerRecord.h"

namespace vek::hosting {

class EngineerTable {
public:
    // The record serves `extension` (without its dot) from now on, in place
    // of any earlier entry of the same engineer object for it.
    void Add(EngineerRecord* record, const char* extension);
    // Every entry of the record's engineer object goes (of the record alone
    // when it names no object).
    void RemoveObjectOf(const EngineerRecord* record);
    // Every entry of the engineer object whose run data this is goes.
    void ForgetObject(const void* runData);
    // The engineer for a file: by `mask` (without its dot) when it is neither
    // null nor empty, else by the extension of the file's own name; null when
    // none serves it.
    EngineerRecord* Find(const char* path, const char* mask) const;

private:
    struct Entry {
        std::string extension;  // lower case
        EngineerRecord* record;
        const void* object;  // the record's owner
    };
    static bool SameObject(const Entry& entry, const EngineerRecord* record);
    std::vector<Entry> entries_;  // later entries win
};

}  // namespace vek::hosting
