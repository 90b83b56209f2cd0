/*
 * Gives engineers a run header and services table whose static routines lead each call back to a
 * HostSide object. Parameter calls find it through the run object's header and draw on one queue;
 * extension data calls look the application handle up in the list of live hosts. The constructor
 * enters a host there and the destructor removes it.
 */
#include "hosting/HostSide.h"

#include <algorithm>
#include <cstring>

namespace vek::hosting {

namespace {

constexpr int32_t kFetchText = -1;
constexpr int32_t kFetchInteger = 0;
constexpr int32_t kExpressionText = 1;

// Hosts alive now: the routines that get only an application handle find
// their host among them, and answer nothing for an unknown handle.
std::vector<HostSide*>& LiveHosts() {
    static std::vector<HostSide*> hosts;
    return hosts;
}

}  // namespace

// An action's kind must match exactly: 2 fits neither text nor an integer. An expression's type is
// text or not, so 2 fits a served integer (false == false).
bool ParameterFetch::Fits(const Parameter& served) const {
    if (routine != Routine::Action) return served.text == (asked == kExpressionText);
    return served.text ? asked == kFetchText : asked == kFetchInteger;
}

HostSide::HostSide() {
    run_.owner = this;
    run_.header.application = application();
    run_.header.FetchActionParameter = FetchActionParameter;
    run_.header.FetchFirstExpressionParameter = FetchFirstExpressionParameter;
    run_.header.FetchNextExpressionParameter = FetchNextExpressionParameter;
    run_.header.services = &services_.services;
    services_.services.GetAppExtensionData = GetAppExtensionData;
    services_.services.SetAppExtensionData = SetAppExtensionData;
    services_.services.InsertProperties = InsertProperties;
    LiveHosts().push_back(this);
}

HostSide::~HostSide() {
    auto& hosts = LiveHosts();
    // The others keep their order, so the back stays the latest made host alive, the one
    // InsertProperties calls.
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

std::vector<uint8_t> HostSide::NewRunObject(size_t size, const std::vector<uint8_t>& leftover) {
    // At least header-sized, so that the memcpy below stays inside the block for a smaller size;
    // the last resize cuts it back.
    std::vector<uint8_t> block(std::max(size, sizeof(ObjectHeader)), 0);
    std::copy_n(leftover.begin(), std::min(leftover.size(), size), block.begin());
    ObjectHeader header{};
    header.runHeader = &run_.header;
    std::memcpy(block.data(), &header, sizeof header);
    block.resize(size);
    return block;
}

void HostSide::QueueText(const std::string& text) {
    // A deque's push_back moves no element, so pointers queued earlier stay valid; a vector could
    // move short texts held inside their string objects.
    texts_.push_back(text);
    parameters_.push_back({true, HostValueOfText(texts_.back().c_str())});
}

void HostSide::QueueInteger(int32_t value) { parameters_.push_back({false, value}); }

void HostSide::ClearParameters() {
    parameters_.clear();
    texts_.clear();
}

void* HostSide::ExtensionData(void* application, void* module) const {
    auto it = appData_.find({application, module});
    return it == appData_.end() ? nullptr : it->second;
}

HostSide* HostSide::OfObject(RunData* object) {
    RunHeader* header = reinterpret_cast<ObjectHeader*>(object)->runHeader;
    // Valid because header is the first member of RunHeaderBlock; the object must carry the header
    // of a living host.
    return reinterpret_cast<RunHeaderBlock*>(header)->owner;
}

HostSide* HostSide::OfApplication(void* application) {
    for (HostSide* host : LiveHosts())
        if (host->application() == application) return host;
    return nullptr;
}

HostValue HostSide::Serve(const ParameterFetch& fetch) {
    if (parameters_.empty()) {
        OnFetch(fetch, nullptr);
        return 0;
    }
    // Copied because pop_front destroys the element before its value is returned. OnFetch still
    // finds it queued, and an override must leave it there for the pop.
    const Parameter served = parameters_.front();
    OnFetch(fetch, &served);
    parameters_.pop_front();
    return served.value;
}

HostValue VEK_STDCALL HostSide::FetchActionParameter(RunData* object, int32_t kind, int32_t) {
    return OfObject(object)->Serve({ParameterFetch::Routine::Action, kind, 0});
}

HostValue VEK_STDCALL HostSide::FetchFirstExpressionParameter(RunData* object, int32_t type, int32_t cookie) {
    return OfObject(object)->Serve({ParameterFetch::Routine::FirstExpression, type, cookie});
}

HostValue VEK_STDCALL HostSide::FetchNextExpressionParameter(RunData* object, int32_t type, int32_t cookie) {
    return OfObject(object)->Serve({ParameterFetch::Routine::NextExpression, type, cookie});
}

void* VEK_STDCALL HostSide::GetAppExtensionData(void* application, void* module) {
    HostSide* host = OfApplication(application);
    return host == nullptr ? nullptr : host->ExtensionData(application, module);
}

void VEK_STDCALL HostSide::SetAppExtensionData(void* application, void* module, void* data) {
    // A second call for the same pair replaces the pointer; an unknown application's data is
    // dropped.
    if (HostSide* host = OfApplication(application)) host->appData_[{application, module}] = data;
}

void VEK_STDCALL HostSide::InsertProperties(EditData* edit, int32_t a, const PropertyEntry* table, int32_t b,
                                            int32_t c) {
    // The routine is told of no services or application: it goes to the host made last.
    if (!LiveHosts().empty()) LiveHosts().back()->OnInsertProperties(edit, a, table, b, c);
}

}  // namespace vek::hosting
