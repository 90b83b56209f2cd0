#include "testing/HostStandIn.h"

namespace vek::testing {

void HostStandIn::OnFetch(const hosting::ParameterFetch& fetch, const hosting::Parameter*) {
    using Routine = hosting::ParameterFetch::Routine;
    if (fetch.routine == Routine::Action) {
        fetchLog_.push_back("action " + std::to_string(fetch.asked));
        return;
    }
    const char* step = fetch.routine == Routine::FirstExpression ? "first " : "next ";
    fetchLog_.push_back(step + std::to_string(fetch.asked) + " " + std::to_string(fetch.cookie));
}

void HostStandIn::OnInsertProperties(EditData* edit, int32_t a, const PropertyEntry* table, int32_t b, int32_t c) {
    inserted_.push_back({edit, a, b, c, table});
}

}  // namespace vek::testing
