// A stand-in for the game-creation host in the tests: the shared host side
// (hosting/HostSide.h) with a log of what the engineers fetched and of the
// properties they inserted.
#pragma once

#include <string>
#include <vector>

#include "hosting/HostSide.h"

namespace vek::testing {

class HostStandIn : public hosting::HostSide {
public:
    // What the engineers asked for, in order: "action -1", "action 0",
    // "first 1 <cookie>", "next 1 <cookie>".
    const std::vector<std::string>& fetchLog() const { return fetchLog_; }

    struct InsertedProperties {
        void* editData;
        int32_t a, b, c;
        const void* table;
    };
    const std::vector<InsertedProperties>& insertedProperties() const { return inserted_; }

protected:
    void OnFetch(const hosting::ParameterFetch& fetch, const hosting::Parameter* served) override;
    void OnInsertProperties(EditData* edit, int32_t a, const PropertyEntry* table, int32_t b, int32_t c) override;

private:
    std::vector<std::string> fetchLog_;
    std::vector<InsertedProperties> inserted_;
};

}  // namespace vek::testing
