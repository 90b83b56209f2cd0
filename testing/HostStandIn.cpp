/*
 * Plays the host towards an engineer: the constructor fills the run header and the service table
 * with static routines, a test queues parameters, and the fetch routines hand them out in order.
 * The fetch routines find their host through the run header inside the run object, so that object
 * must come from NewRunObject or carry the same header. The service routines go through
 * g_servicesOwner instead, which is the host constructed last.
 */
#include "testing/HostStandIn.h"

#include <cstddef>
#include <cstring>

namespace vek::testing {

namespace {
// Each process sees one host at a time in these tests; the static routines
// reach it through the record they are handed.
HostStandIn* g_servicesOwner = nullptr;
}  // namespace

HostStandIn::HostStandIn() {
    // The casts in FromRunHeader and FromServices rely on these back pointers, and on the header
    // and the services lying at the very start of their blocks.
    run_.owner = this;
    services_.owner = this;
    // A made-up handle that is not null; nothing here dereferences it.
    run_.header.application = reinterpret_cast<void*>(0xA0A0);
    run_.header.FetchActionParameter = FetchActionParameter;
    run_.header.FetchFirstExpressionParameter = FetchFirstExpressionParameter;
    run_.header.FetchNextExpressionParameter = FetchNextExpressionParameter;
    run_.header.services = &services_.services;
    services_.services.GetAppExtensionData = GetAppExtensionData;
    services_.services.SetAppExtensionData = SetAppExtensionData;
    services_.services.InsertProperties = InsertProperties;
    g_servicesOwner = this;
}

HostStandIn* HostStandIn::FromRunHeader(RunHeader* header) {
    return reinterpret_cast<RunHeaderBlock*>(header)->owner;
}

HostStandIn* HostStandIn::FromServices(HostServices* services) {
    return reinterpret_cast<ServicesBlock*>(services)->owner;
}

// The size must be at least that of ObjectHeader, which is copied in whatever the size. The bytes
// after it stay zero.
std::vector<uint8_t> HostStandIn::NewRunObject(size_t size) {
    std::vector<uint8_t> block(size, 0);
    ObjectHeader header{};
    header.runHeader = &run_.header;
    std::memcpy(block.data(), &header, sizeof header);
    return block;
}

void HostStandIn::QueueActionText(const std::string& text) {
    texts_.push_back(text);
    // The value is made from the stored copy, so the caller's string may go at once, but the copy
    // must stay in place until the engineer has read it.
    actionParams_.push_back(HostValueOfText(texts_.back().c_str()));
}

void HostStandIn::QueueActionInteger(int32_t value) { actionParams_.push_back(value); }

void HostStandIn::QueueExpressionText(const std::string& text) {
    texts_.push_back(text);
    expressionParams_.push_back(HostValueOfText(texts_.back().c_str()));
}

void* HostStandIn::ExtensionData(void* application, void* module) const {
    // Application and module together form the key. A stored null and a missing entry both answer
    // null.
    auto it = appData_.find({application, module});
    return it == appData_.end() ? nullptr : it->second;
}

static HostStandIn* HostOf(RunData* object) {
    return HostStandIn::FromRunHeader(reinterpret_cast<ObjectHeader*>(object)->runHeader);
}

HostValue VEK_STDCALL HostStandIn::FetchActionParameter(RunData* object, int32_t kind, int32_t) {
    HostStandIn* host = HostOf(object);
    // Logged before the queue is looked at, so a fetch that finds nothing and answers 0 still
    // shows.
    host->fetchLog_.push_back("action " + std::to_string(kind));
    if (host->actionParams_.empty()) return 0;
    const HostValue value = host->actionParams_.front();
    host->actionParams_.pop_front();
    return value;
}

// First and next fetches share this one queue: with 5 and 7 queued, the first fetch gets 5 and the
// next one 7. A first fetch does not rewind.
HostValue HostStandIn::NextExpressionParameter() {
    if (expressionParams_.empty()) return 0;
    const HostValue value = expressionParams_.front();
    expressionParams_.pop_front();
    return value;
}

HostValue VEK_STDCALL HostStandIn::FetchFirstExpressionParameter(RunData* object, int32_t type, int32_t cookie) {
    HostStandIn* host = HostOf(object);
    host->fetchLog_.push_back("first " + std::to_string(type) + " " + std::to_string(cookie));
    return host->NextExpressionParameter();
}

HostValue VEK_STDCALL HostStandIn::FetchNextExpressionParameter(RunData* object, int32_t type, int32_t cookie) {
    HostStandIn* host = HostOf(object);
    host->fetchLog_.push_back("next " + std::to_string(type) + " " + std::to_string(cookie));
    return host->NextExpressionParameter();
}

void* VEK_STDCALL HostStandIn::GetAppExtensionData(void* application, void* module) {
    return g_servicesOwner->ExtensionData(application, module);
}

void VEK_STDCALL HostStandIn::SetAppExtensionData(void* application, void* module, void* data) {
    g_servicesOwner->appData_[{application, module}] = data;
}

void VEK_STDCALL HostStandIn::InsertProperties(EditData* edit, int32_t a, const PropertyEntry* table, int32_t b,
                                               int32_t c) {
    g_servicesOwner->inserted_.push_back({edit, a, b, c, table});
}

}  // namespace vek::testing
